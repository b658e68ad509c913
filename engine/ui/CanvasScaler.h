#pragma once
// Decides a root canvas's scale factor from the screen size, so one layout made for a
// reference resolution serves phones and tablets: with match 0 the width decides, with 1
// the height, in between a blend (on a logarithmic scale, so doubling one side and halving
// the other cancel out).
#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace engine::ui {

class CanvasScaler final : public Component {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

    CanvasScaler() = default;
    // Scale with screen size against a reference resolution.
    CanvasScaler(glm::vec2 referenceResolution, float matchWidthOrHeight);

    ScaleMode scaleMode() const { return _mode; }
    CanvasScaler& setScaleMode(ScaleMode mode);
    glm::vec2 referenceResolution() const { return _reference; }
    CanvasScaler& setReferenceResolution(glm::vec2 resolution);
    ScreenMatchMode screenMatchMode() const { return _matchMode; }
    CanvasScaler& setScreenMatchMode(ScreenMatchMode mode);
    float matchWidthOrHeight() const { return _match; }
    CanvasScaler& setMatchWidthOrHeight(float match);
    // Used in constant pixel size mode.
    float constantScaleFactor() const { return _constant; }
    CanvasScaler& setConstantScaleFactor(float factor);

    float scaleFor(glm::vec2 screenSize) const;

private:
    ScaleMode _mode = ScaleMode::ConstantPixelSize;
    glm::vec2 _reference{1080.f, 1920.f};
    ScreenMatchMode _matchMode = ScreenMatchMode::MatchWidthOrHeight;
    float _match = 0.f;
    float _constant = 1.f;
};

}  // namespace engine::ui
