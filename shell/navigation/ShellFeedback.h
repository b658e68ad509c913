#pragma once
// The shell's feedback as the tab bar uses it: the click and tab sounds, the HUD's toast and
// the "SOON" badge. Each is skipped when its service is not in the scene. The game's audio
// manager binds the tab sound (and its haptic) while it exists.
#include <functional>
#include <string>

namespace engine::ui {
class Button;
}

namespace Drevikon::UI {

struct ShellFeedback {
    static void BindTabSwitch(std::function<void()> play);
    static void UnbindTabSwitch();
    static void PlayTabSwitch();
    static void PlayButtonClick();
    static void ShowToast(const std::string& message);
    static void AttachSoonBadge(engine::ui::Button& button, const std::string& toast);
};

}  // namespace Drevikon::UI
