#pragma once
#include "core/config/elements/CurrencySettings.h"

namespace Blendora::Core::Services {

class ICurrencyService {
public:
    virtual ~ICurrencyService() = default;
    // True when the balance covered the price and was charged.
    virtual bool TryPay(const Configs::Elements::CurrencySettings& currencySettings) = 0;
    // Credits the amount.
    virtual void Sell(const Configs::Elements::CurrencySettings& currencySettings) = 0;
};

}  // namespace Blendora::Core::Services
