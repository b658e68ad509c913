#pragma once
// Told by an animation controller that its view's animation went back to rest.

namespace Blendora::Core::Animations {

class IAnimationListener {
public:
    virtual ~IAnimationListener() = default;

    virtual void ResetAnimationState() = 0;
};

}  // namespace Blendora::Core::Animations
