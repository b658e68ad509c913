#pragma once
// Told by a window animation controller when the open and close transitions start and end.
// The window view implements it.

namespace Blendora::Core::Animations {

class IWindowAnimationListener {
public:
    virtual ~IWindowAnimationListener() = default;

    virtual void OnOpenStarted() = 0;
    virtual void OnOpenFinished() = 0;
    virtual void OnCloseStarted() = 0;
    virtual void OnCloseFinished() = 0;
};

}  // namespace Blendora::Core::Animations
