#pragma once
// An enumeration value as animation controllers take it: its type, its number and its name.
// The name comes from the enumeration's own `ToString(value)` (found next to the enumeration),
// so a graph state can be named like the value:
//
//   enum class FieldElementState { Idle = 0, Hint = 1 };
//   std::string_view ToString(FieldElementState state);
//   controller.SetState(FieldElementState::Hint);   // the value "Hint"
#include <string>
#include <type_traits>
#include <typeindex>

namespace Blendora::Core::Animations {

struct AnimationStateValue {
    std::type_index Type = typeid(void);
    int Value = 0;
    std::string Name;

    template <class E>
        requires std::is_enum_v<E>
    static AnimationStateValue Of(E value) {
        return {typeid(E), static_cast<int>(value), std::string(ToString(value))};
    }
    template <class E>
    bool Is() const {
        return Type == std::type_index(typeid(E));
    }
    template <class E>
    E As() const {
        return static_cast<E>(Value);
    }
};

}  // namespace Blendora::Core::Animations
