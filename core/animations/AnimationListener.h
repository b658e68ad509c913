#pragma once
// A listener that ignores every notice.
#include "core/animations/IAnimationListener.h"

namespace Blendora::Core::Animations {

class AnimationListener : public IAnimationListener {
public:
    void ResetAnimationState() override {}
};

}  // namespace Blendora::Core::Animations
