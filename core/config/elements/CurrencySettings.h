#pragma once
// A price or a reward: an amount of one currency.
#include <cstdint>

#include "core/config/types/CurrencyType.h"

namespace Blendora::Core::Configs::Elements {

struct CurrencySettings {
    Types::CurrencyType Currency = Types::CurrencyType::Soft;
    std::int32_t Amount = 0;

    CurrencySettings() = default;
    CurrencySettings(Types::CurrencyType currency, std::int32_t amount) : Currency(currency), Amount(amount) {}
    bool operator==(const CurrencySettings&) const = default;
};

}  // namespace Blendora::Core::Configs::Elements
