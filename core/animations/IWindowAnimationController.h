#pragma once
// Plays a window's open and close transitions and reports them to its listener: started at
// once, finished when the transition has played out (OnOpenEnd / OnCloseEnd).
#include "core/animations/IWindowAnimationListener.h"

namespace Blendora::Core::Animations {

class IWindowAnimationController {
public:
    virtual ~IWindowAnimationController() = default;

    virtual void Initialize(IWindowAnimationListener* listener) = 0;
    virtual void OpenWindow() = 0;
    virtual void CloseWindow() = 0;
    virtual void OnOpenEnd() = 0;
    virtual void OnCloseEnd() = 0;
};

}  // namespace Blendora::Core::Animations
