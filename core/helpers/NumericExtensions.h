#pragma once
// The integer operation behind consumable elements, applied to an observable integer.
// Arithmetic wraps at 32 bits (done in unsigned form: never undefined): Multiply gives
// value × current, Add value + current, Subtract current − value or 0 when that is negative,
// Divide current ÷ value truncated toward zero, 0 for a divisor of 0, and −current (wrapped,
// so INT_MIN stays INT_MIN) for a divisor of −1. Another operation changes nothing.
// With holdValue the target is held first, so its change events wait for its Release.
#include <optional>

#include "core/config/types/ConsumableOperationType.h"
#include "core/utils/Bindable.h"

namespace Blendora::Core::Helpers {

class NumericExtensions {
public:
    static void ApplyOperation(Utils::Bindable<int>& target, Configs::Types::ConsumableOperationType opType, int value,
                               bool holdValue);

    // The result of the operation on current; nothing for an unknown operation.
    static std::optional<int> Apply(int current, Configs::Types::ConsumableOperationType opType, int value);
};

}  // namespace Blendora::Core::Helpers
