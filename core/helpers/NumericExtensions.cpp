/*
 * Works out a consumable's integer operation in Apply and stores the result in the observable
 * through ApplyOperation. Products, sums and differences are computed on unsigned 32-bit values,
 * where overflow wraps, and then turned back into int.
 */
#include "core/helpers/NumericExtensions.h"

#include <cstdint>

namespace Blendora::Core::Helpers {

namespace {

using Configs::Types::ConsumableOperationType;

// Two's complement wrap back to int (defined since C++20).
int wrap(std::uint32_t bits) { return static_cast<int>(bits); }
std::uint32_t bitsOf(int v) { return static_cast<std::uint32_t>(v); }

}  // namespace

std::optional<int> NumericExtensions::Apply(int current, ConsumableOperationType opType, int value) {
    switch (opType) {
        case ConsumableOperationType::Multiply:
            return wrap(bitsOf(value) * bitsOf(current));
        case ConsumableOperationType::Divide:
            if (value == 0) return 0;
            // INT_MIN / -1 does not fit in an int and would be undefined, so this divisor becomes
            // a wrapped negation.
            if (value == -1) return wrap(0u - bitsOf(current));
            return current / value;
        case ConsumableOperationType::Add:
            return wrap(bitsOf(value) + bitsOf(current));
        case ConsumableOperationType::Subtract: {
            // The clamp looks at the wrapped result: 3 − 5 gives −2 and so 0.
            int result = wrap(bitsOf(current) - bitsOf(value));
            return result < 0 ? 0 : result;
        }
    }
    return std::nullopt;
}

void NumericExtensions::ApplyOperation(Utils::Bindable<int>& target, ConsumableOperationType opType, int value,
                                       bool holdValue) {
    // Must precede SetValue, or this change's event would not be held. The hold is taken even when
    // Apply returns nothing, and releasing it is left to the caller.
    if (holdValue) target.Hold();
    if (std::optional<int> result = Apply(target.Value(), opType, value)) target.SetValue(*result);
}

}  // namespace Blendora::Core::Helpers
