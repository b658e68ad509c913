#pragma once
// The look shared by the board's windows and panels, and the few building steps every one
// of their templates repeats: labels, buttons, window frames with their open and close
// transitions.
#include <functional>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/ui/Color.h"
#include "engine/ui/Rect.h"

namespace engine {
class AnimatorGraph;
class GameObject;
}  // namespace engine
namespace engine::ui {
class Button;
class Image;
class Label;
}  // namespace engine::ui

namespace Blendora::Game::Windows {

struct UiStyle {
    // The generated button plates.
    enum class ButtonKind { Green, Orange, Blue, Grey };

    static engine::ui::Color PanelColor() { return engine::ui::Color::hex("#3B2C5E"); }
    static engine::ui::Color PanelEdgeColor() { return engine::ui::Color::hex("#24193D"); }
    static engine::ui::Color CardColor() { return engine::ui::Color::hex("#F4EEFF"); }
    static engine::ui::Color EmptyCellColor() { return engine::ui::Color::hex("#5A4A80"); }
    static engine::ui::Color AccentColor() { return engine::ui::Color::hex("#FFB43B"); }
    static engine::ui::Color ButtonColor() { return engine::ui::Color::hex("#4CC16A"); }
    static engine::ui::Color CloseColor() { return engine::ui::Color::hex("#E0555A"); }
    static engine::ui::Color TextColor() { return engine::ui::Color::white(); }
    static engine::ui::Color DarkTextColor() { return engine::ui::Color::hex("#2B2140"); }
    static engine::ui::Color SelectedColor() { return engine::ui::Color::hex("#FFE08A"); }
    static engine::ui::Color BarBackColor() { return engine::ui::Color::hex("#1E1533"); }
    static engine::ui::Color BarFillColor() { return engine::ui::Color::hex("#7BD8FF"); }

    // A child label filling its parent until placed.
    static engine::ui::Label& AddLabel(engine::GameObject& parent, const std::string& name, const std::string& text,
                                       float size, bool bold = false,
                                       engine::ui::TextAnchor alignment = engine::ui::TextAnchor::MiddleCenter,
                                       engine::ui::Color color = TextColor());
    // A label whose text follows the player's language under the localisation key, when the
    // game shell has bound how (its localised-text component); otherwise it keeps its text.
    using LabelLocalizer = std::function<void(engine::ui::Label& label, const std::string& key)>;
    static void SetLabelLocalizer(LabelLocalizer localizer);
    static engine::ui::Label& Localize(engine::ui::Label& label, const std::string& key);
    // The same for the caption of a button made by AddButton; the caption shrinks to fit.
    static void LocalizeCaption(engine::ui::Button& button, const std::string& key);
    // A child button on a generated plate with an optional caption.
    static engine::ui::Button& AddButton(engine::GameObject& parent, const std::string& name, ButtonKind kind,
                                         const std::string& caption = "", float captionSize = 36.0f);
    // A nine-sliced generated panel tinted with the colour, on the object.
    static engine::ui::Image& AddPanel(engine::GameObject& object, engine::ui::Color tint, bool dark = false);
    // A horizontal bar: a dark back with a fill image (left origin) over it.
    static engine::ui::Image& AddBar(engine::GameObject& parent, const std::string& name);

    // Open and close transitions a quarter of a second each (scale and fade); the close
    // one ends invisible, so a hidden window is really hidden.
    static std::shared_ptr<engine::AnimatorGraph> WindowGraph();

    struct WindowFrame {
        engine::GameObject* Panel = nullptr;
        engine::ui::Label* Title = nullptr;
        engine::ui::Button* CloseButton = nullptr;
        engine::ui::Button* OutsideArea = nullptr;
    };
    // A full-screen window root: its canvas, fade group, animator and controller, a
    // tap-to-close area over the screen and the centred panel with a title and a close
    // button. The view component is added by the caller, then given the two buttons.
    static WindowFrame BuildWindowFrame(engine::GameObject& root, glm::vec2 panelSize, const std::string& title);
};

}  // namespace Blendora::Game::Windows
