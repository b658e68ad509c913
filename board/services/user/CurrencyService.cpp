/*
 * Changes the profile's currency balances. TryPay and Sell both go through BalanceOf, which maps a
 * currency to its balance, and both treat a null result as nothing to do.
 */
#include "board/services/user/CurrencyService.h"

#include <cstdint>

namespace Blendora::Game::Services {

using Core::Configs::Types::CurrencyType;

ProtectedBindableInt* CurrencyService::BalanceOf(CurrencyType currency) {
    if (!_userServiceModel) return nullptr;
    switch (currency) {
        case CurrencyType::Soft:
            return &_userServiceModel->SoftCurrency();
        case CurrencyType::Hard:
            return &_userServiceModel->HardCurrency();
        case CurrencyType::Splitter:
            return &_userServiceModel->Splitters();
        case CurrencyType::Energy:
            return &_userServiceModel->Energy();
    }
    // Reached by a value outside the four cases, such as a number cast to the enum.
    return nullptr;
}

bool CurrencyService::TryPay(const Core::Configs::Elements::CurrencySettings& currencySettings) {
    ProtectedBindableInt* balance = BalanceOf(currencySettings.Currency);
    if (!balance || balance->Value() < currencySettings.Amount) return false;
    // The subtraction is done in 64 bits and then clamped back to the balance's range. With a
    // balance of 50, a price of 30 leaves 20, while a price of 80 has already returned false.
    balance->SetValue(ProtectedBindableInt::Clamp(std::int64_t{balance->Value()} - currencySettings.Amount));
    return true;
}

void CurrencyService::Sell(const Core::Configs::Elements::CurrencySettings& currencySettings) {
    ProtectedBindableInt* balance = BalanceOf(currencySettings.Currency);
    if (!balance) return;
    // Widening first keeps the sum from overflowing: 2147483647 + 10 is held exactly in 64 bits
    // before Clamp brings it back into range.
    balance->SetValue(ProtectedBindableInt::Clamp(std::int64_t{balance->Value()} + currencySettings.Amount));
}

std::string CurrencyService::CurrencyName(CurrencyType currency) {
    switch (currency) {
        case CurrencyType::Soft: return "Gold";
        case CurrencyType::Hard: return "vTARNEL";
        case CurrencyType::Splitter: return "Splitters";
        case CurrencyType::Energy: return "Energy";
    }
    // An unknown currency is shown as its number.
    return std::to_string(static_cast<int>(currency));
}

}  // namespace Blendora::Game::Services
