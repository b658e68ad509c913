/*
 * Works out a consumable operation in 64 bits, saturates the result to 32 bits and hands it to the
 * inherited setter. Apply and Clamp touch no instance state, so a result can be computed without
 * changing a balance; ApplyOperation is the step that stores it.
 */
#include "board/services/user/ProtectedBindableInt.h"

#include <algorithm>
#include <limits>

namespace Blendora::Game::Services {

using Core::Configs::Types::ConsumableOperationType;

std::int32_t ProtectedBindableInt::Clamp(std::int64_t value) {
    constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::clamp(value, lo, hi));
}

std::optional<std::int32_t> ProtectedBindableInt::Apply(std::int32_t current, ConsumableOperationType operation,
                                                        std::int32_t value) {
    // 64-bit intermediates: the product of two 32-bit values always fits.
    const std::int64_t c = current;
    const std::int64_t v = value;
    switch (operation) {
        case ConsumableOperationType::Multiply:
            return Clamp(v * c);
        case ConsumableOperationType::Divide:
            if (value == 0) return std::nullopt;
            // INT32_MIN ÷ −1 gives 2147483648, one past the range, and Clamp brings it down to
            // 2147483647. −7 ÷ 2 gives −3.
            return Clamp(c / v);
        case ConsumableOperationType::Add:
            return Clamp(c + v);
        case ConsumableOperationType::Subtract:
            // Taking 8 from 5 gives 0, and a current value of −3 less 2 also ends at 0.
            return Clamp(std::max<std::int64_t>(c - v, 0));
    }
    return std::nullopt;
}

void ProtectedBindableInt::ApplyOperation(ConsumableOperationType operation, std::int32_t value, bool hold) {
    if (hold) Hold();
    if (auto result = Apply(Value(), operation, value)) SetValue(*result);
}

}  // namespace Blendora::Game::Services
