#pragma once
// The scene's one tooltip box: a title and a description shown next to a control, kept
// inside the canvas with a margin, never catching input, hidden again after 5 s of real
// time. Controls ask for it through UniversalTooltipTrigger. The box draws where its canvas
// sorts, under any open window, except for a control on a canvas that sorts higher (inside a
// window): then it draws just above that canvas, over the window that holds the control.
#include <string>

#include <glm/glm.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace engine::ui {
class Canvas;
class CanvasGroup;
class Label;
class RectTransform;
}  // namespace engine::ui

namespace Drevikon::UI {

class UniversalTooltipSystem final : public engine::Component {
public:
    static UniversalTooltipSystem* Instance() { return _instance; }

    // Scene references; the own rectangle and group stand in for missing ones.
    engine::Handle<engine::ui::RectTransform> tooltipBox;
    engine::Handle<engine::ui::CanvasGroup> canvasGroup;
    engine::Handle<engine::ui::Label> titleText;
    engine::Handle<engine::ui::Label> descriptionText;
    // Settings: the margin kept from the canvas edges, in canvas units, and the lifetime.
    glm::vec2 padding{16.0f, 16.0f};
    float autoHideDuration = 5.0f;

    void Show(const std::string& title, const std::string& description, engine::ui::RectTransform* anchor,
              glm::vec2 offset);
    void Hide();
    void HideInstant() { Hide(); }
    void PositionNear(engine::ui::RectTransform* anchor, glm::vec2 offset);
    bool IsShowingAnchor(const engine::ui::RectTransform* anchor) const;

protected:
    void awake() override;
    void update() override;
    void onDestroy() override;

private:
    static UniversalTooltipSystem* _instance;
    // Puts the box's canvas back where it rests, then above the anchor's when that one sorts higher.
    void sortAbove(const engine::ui::RectTransform* anchor);

    engine::Handle<engine::ui::Canvas> _ownCanvas;
    std::string _restingLayer;
    int _restingOrder = 0;
    engine::Handle<engine::ui::RectTransform> _canvasRect;
    float _hideTimer = 0.0f;
    engine::Handle<engine::ui::RectTransform> _currentAnchor;
};

}  // namespace Drevikon::UI
