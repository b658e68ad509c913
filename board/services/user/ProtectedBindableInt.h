#pragma once
// The observable integer behind every balance of the player profile: an integer Bindable
// (change events, immediate subscribe, silent set, hold and release) plus the consumable
// operations. Nothing is capped at a game limit (energy may rise above its cap), but every
// result is clamped to the 32-bit range: a balance never wraps round to a negative one.
#include <cstdint>
#include <optional>

#include "core/config/types/ConsumableOperationType.h"
#include "core/utils/Bindable.h"

namespace Blendora::Game::Services {

class ProtectedBindableInt : public Core::Utils::Bindable<std::int32_t> {
public:
    explicit ProtectedBindableInt(std::int32_t value = 0) : Bindable(value) {}

    // With hold, the value is held first, so the change is reported at Release. Multiply gives
    // value × current, Divide current ÷ value truncated toward zero (a divisor of 0 changes
    // nothing), Add current + value, Subtract current − value but at least 0.
    void ApplyOperation(Core::Configs::Types::ConsumableOperationType operation, std::int32_t value, bool hold);

    // The result of the operation on current; nothing when the operation changes nothing.
    static std::optional<std::int32_t> Apply(std::int32_t current, Core::Configs::Types::ConsumableOperationType operation,
                                             std::int32_t value);
    // a + b (or any 64-bit result) brought into the 32-bit range.
    static std::int32_t Clamp(std::int64_t value);

    operator std::int32_t() const { return Value(); }
};

}  // namespace Blendora::Game::Services
