#pragma once
// The name hashes of the window graph's two states every window controller listens for.
#include "engine/anim/Animator.h"

namespace Blendora::Core::Animations {

struct AnimationWindowStates {
    static constexpr int Open = engine::Animator::stringToHash("Open");
    static constexpr int Close = engine::Animator::stringToHash("Close");
};

}  // namespace Blendora::Core::Animations
