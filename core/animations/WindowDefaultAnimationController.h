#pragma once
// No animation: opening and closing start and finish in the same call. What a window uses
// when its object carries no controller of its own. The listener owns this controller.
#include "core/animations/IWindowAnimationController.h"

namespace Blendora::Core::Animations {

class WindowDefaultAnimationController final : public IWindowAnimationController {
public:
    void Initialize(IWindowAnimationListener* listener) override { _listener = listener; }
    void OpenWindow() override;
    void CloseWindow() override;
    void OnOpenEnd() override;
    void OnCloseEnd() override;

private:
    IWindowAnimationListener* _listener = nullptr;
};

}  // namespace Blendora::Core::Animations
