#pragma once
// Switches a view's animation between named states: by name, by name hash, or by an
// enumeration value (see AnimationStateValue).
#include <string_view>
#include <type_traits>

#include "core/animations/AnimationStateValue.h"
#include "core/animations/IAnimationListener.h"

namespace Blendora::Core::Animations {

class IAnimationController {
public:
    virtual ~IAnimationController() = default;

    virtual void Initialize(IAnimationListener* listener) = 0;
    virtual void SetState(std::string_view stateName) = 0;
    virtual void SetState(int stateHash) = 0;
    virtual void SetState(const AnimationStateValue& value) = 0;

    template <class E>
        requires std::is_enum_v<E>
    void SetState(E value) {
        SetState(AnimationStateValue::Of(value));
    }
};

}  // namespace Blendora::Core::Animations
