#pragma once
// Plays named states on the animator beside it: SetState by name or hash plays that state at
// once; by an enumeration value, the state named like the value. The listener is kept for
// subclasses; this controller itself never calls it.
#include "core/animations/AnimationControllerBase.h"
#include "engine/anim/Animator.h"
#include "engine/scene/Handle.h"

namespace Blendora::Core::Animations {

class AnimatorStateController : public AnimationControllerBase {
public:
    using AnimationControllerBase::SetState;

    void Initialize(IAnimationListener* listener) override { _listener = listener; }
    void SetState(std::string_view stateName) override;
    void SetState(int stateHash) override;
    void SetState(const AnimationStateValue& value) override;

protected:
    void awake() override;
    // The animator on this object, looked up again if it was replaced.
    engine::Animator* animator();
    IAnimationListener* listener() const { return _listener; }

private:
    engine::Handle<engine::Animator> _animator;
    IAnimationListener* _listener = nullptr;
};

}  // namespace Blendora::Core::Animations
