#pragma once
// What a consumable element does when it is used: Value applied to Target by Operation.
#include <cstdint>

#include "core/config/types/ConsumableOperationType.h"
#include "core/config/types/ConsumableTargetType.h"

namespace Blendora::Core::Configs::Elements {

struct ConsumableSettings {
    Types::ConsumableTargetType Target = Types::ConsumableTargetType::SoftCurrency;
    Types::ConsumableOperationType Operation = Types::ConsumableOperationType::Multiply;
    std::int32_t Value = 0;

    bool operator==(const ConsumableSettings&) const = default;
};

}  // namespace Blendora::Core::Configs::Elements
