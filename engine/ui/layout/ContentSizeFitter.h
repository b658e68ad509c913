#pragma once
// Sizes its own rectangle to the minimum or preferred size its layout elements ask for
// (a label's text, a layout group's content), per axis.
#include "engine/ui/UIBehaviour.h"
#include "engine/ui/layout/ILayoutElement.h"

namespace engine::ui {

class ContentSizeFitter final : public UIBehaviour, public ILayoutController {
public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };

    ContentSizeFitter() = default;
    ContentSizeFitter(FitMode horizontal, FitMode vertical) : _fit{horizontal, vertical} {}

    FitMode horizontalFit() const { return _fit[0]; }
    FitMode verticalFit() const { return _fit[1]; }
    ContentSizeFitter& setHorizontalFit(FitMode mode);
    ContentSizeFitter& setVerticalFit(FitMode mode);

    void setLayoutHorizontal() override { fit(0); }
    void setLayoutVertical() override { fit(1); }
    bool controlsSelf() const override { return true; }

private:
    void fit(int axis);
    FitMode _fit[2] = {FitMode::Unconstrained, FitMode::Unconstrained};
};

}  // namespace engine::ui
