#pragma once
// Whether the graphics below its object catch the pointer. Enabled (the default) they do;
// disabled, the pointer passes through the subtree to whatever lies beneath, as a dragged
// item must let the cell under it be found. Works through a CanvasGroup on the same object,
// which it adds when there is none.
#include "engine/scene/Component.h"

namespace engine::ui {

class GraphicRaycaster final : public Component {
protected:
    void awake() override;
    void onEnable() override { apply(true); }
    void onDisable() override { apply(false); }

private:
    void apply(bool catchRays);
};

}  // namespace engine::ui
