#pragma once
// The look of the shell's modal windows: a full-screen root with its fade group, a dimmed
// backdrop that closes the window when tapped, and a centred panel with a title and a close
// button, in the board windows' style. The window component is added by the caller.
#include <string>

#include <glm/glm.hpp>

namespace engine {
class GameObject;
}
namespace engine::ui {
class Button;
class Label;
}  // namespace engine::ui

namespace Drevikon::UI {

struct ModalWindowFrame {
    engine::GameObject* Root = nullptr;
    engine::GameObject* Panel = nullptr;
    engine::ui::Label* Title = nullptr;
    engine::ui::Button* CloseButton = nullptr;
    engine::ui::Button* Backdrop = nullptr;

    // A new window object under the parent; titleKey, when given, localises the title.
    static ModalWindowFrame Build(engine::GameObject& parent, const std::string& name, glm::vec2 panelSize,
                                  const std::string& title, const std::string& titleKey = "");
};

}  // namespace Drevikon::UI
