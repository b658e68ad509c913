#pragma once
// Takes prices from and pays amounts into the profile's balances: Soft → gold, Hard → the
// virtual currency, Splitter → splitters, Energy → energy. Requests no save: each caller
// saves the records its action changed.
#include <string>

#include "board/services/user/UserServiceModel.h"
#include "core/di/DiContainer.h"
#include "core/di/Inject.h"
#include "core/services/ICurrencyService.h"

namespace Blendora::Game::Services {

class CurrencyService final : public Core::Services::ICurrencyService {
public:
    using Interfaces = SimpleDI::InterfaceList<Core::Services::ICurrencyService>;
    static constexpr auto Inject() { return SimpleDI::injectList(&CurrencyService::_userServiceModel); }

    // False, changing nothing, when the balance is below the amount or the currency is unknown.
    bool TryPay(const Core::Configs::Elements::CurrencySettings& currencySettings) override;
    // Adds the amount (clamped to the 32-bit range); an unknown currency changes nothing.
    void Sell(const Core::Configs::Elements::CurrencySettings& currencySettings) override;

    // The player-facing name of a currency in prices: "Gold", "vTARNEL", "Splitters", "Energy".
    static std::string CurrencyName(Core::Configs::Types::CurrencyType currency);

private:
    ProtectedBindableInt* BalanceOf(Core::Configs::Types::CurrencyType currency);

    // From the container:
    UserServiceModel* _userServiceModel = nullptr;
};

}  // namespace Blendora::Game::Services
