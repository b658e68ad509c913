#pragma once
// Keeps the cells of a grid square and fitting its parent's width: with n fixed columns
// (at least 1), the parent's width W, the grid's left and right padding and horizontal
// spacing s, each cell's side is (W − (left + right) − s × (n − 1)) ÷ n.
//
// Sits beside a GridLayoutGroup (added before it). It adjusts once when created, then again
// whenever its own rectangle's size changes (checked every frame).
#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace Blendora::Core::Helpers {

class ResponsiveGridLayout : public engine::Component {
public:
    static float CellSide(float parentWidth, int constraintCount, float paddingLeft, float paddingRight,
                          float spacing);

    bool Initialized() const { return _initialized; }
    // Resizes the cells now.
    void Adjust();

protected:
    void awake() override;
    void lateUpdate() override;

private:
    // Not saved: whether the grid and the parent rectangle were there on creation.
    bool _initialized = false;
    glm::vec2 _lastSize{-1.f};
};

}  // namespace Blendora::Core::Helpers
