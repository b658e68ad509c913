#pragma once
// Base of the animation controller components. A subclass decides which SetState forms it
// supports; the ones it does not replace are programming faults when called and throw
// std::logic_error. Subclasses that replace some forms add
// `using AnimationControllerBase::SetState;` to keep the others (and the enumeration form).
#include "core/animations/IAnimationController.h"
#include "engine/scene/Component.h"

namespace Blendora::Core::Animations {

class AnimationControllerBase : public engine::Component, public IAnimationController {
public:
    using IAnimationController::SetState;

    void Initialize(IAnimationListener* listener) override = 0;
    void SetState(std::string_view stateName) override;
    void SetState(int stateHash) override;
    void SetState(const AnimationStateValue& value) override;

protected:
    AnimationControllerBase() = default;
};

}  // namespace Blendora::Core::Animations
