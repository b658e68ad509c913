#pragma once
// The second tap on a selected element: a consumable is used (its value goes to the
// profile balance it names), any other element with a sell price is sold for that price, in
// the currency the price names. Large amounts ask the player first when the shell offers
// confirmations.
//
// The element flies to its HUD counter and the reward is credited when it lands, together
// with its removal from the board, and the board and the profile are saved as one request:
// at no moment can a saved profile hold the reward while the saved board still holds the
// element. A confirmation acts only if the cell still holds the element seen at the tap.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "board/effects/HudPanelType.h"
#include "board/processors/FieldActionProcessorBase.h"
#include "core/config/elements/ElementCommonSettings.h"
#include "core/services/ICurrencyService.h"

namespace Blendora::Core::FieldElements {
class IFieldElementPresenter;
}
namespace Blendora::Game::Effects {
class IEffectsFactory;
}
namespace Blendora::Game::Services {
class UserServiceModel;
class ProtectedBindableInt;
}  // namespace Blendora::Game::Services

namespace Blendora::Game::Field::Actions {

class FieldConsumableProcessor final : public FieldActionProcessorBase,
                                       public std::enable_shared_from_this<FieldConsumableProcessor> {
public:
    FieldConsumableProcessor();

    void ProcessClick(IFieldCell* cell) override;

    // The amount from which a consumable of that target asks before it is used; none when it
    // never asks.
    static std::optional<std::int32_t> ConfirmationThreshold(Core::Configs::Types::ConsumableTargetType target);
    // "TARNEL", "Gold", "vTARNEL", else the target's name ("Energy").
    static std::string ClaimName(Core::Configs::Types::ConsumableTargetType target);
    // Quick sales from this price on ask first.
    static constexpr std::int32_t SellConfirmationAmount = 30;

private:
    // What the tap saw; a confirmation acts on it only if it still holds.
    struct Tap {
        Core::FieldElements::GridPoint Point;
        Core::FieldElements::FieldElementPtr Element;
    };

    void Use(const Tap& tap, const Core::Configs::Elements::ConsumableSettings& settings);
    void QuickSell(const Tap& tap, const Core::Configs::Elements::ElementCommonSettings& settings);
    void Sell(const Tap& tap, const Core::Configs::Elements::ElementCommonSettings& settings);
    // Still on its cell and not already flying away.
    bool StillThere(const Tap& tap) const;
    Services::ProtectedBindableInt* BalanceOf(Core::Configs::Types::ConsumableTargetType target) const;
    static Enums::HudPanelType CounterOf(Core::Configs::Types::ConsumableTargetType target);
    static Enums::HudPanelType CounterOf(Core::Configs::Types::CurrencyType currency);
    // Flies the element's view to the counter, then runs landed. The view is busy in flight.
    // A view with no rectangle (a board without a screen) lands at once.
    void FlyToCounter(const Tap& tap, Enums::HudPanelType counter, std::function<void()> landed);
    // Credits the reward, takes the element off the board and clears the selection, then
    // saves board and profile together; nothing when the element left its cell meanwhile.
    void Land(const Tap& tap, const std::function<void()>& credit);
    // Runs action now without a notification hook, else after the player confirms.
    void Confirm(const std::string& title, const std::string& message, const std::string& confirmLabel,
                 const Tap& tap, std::function<void()> action);

    // From the container (the effects only with a screen):
    Services::UserServiceModel* _userServiceModel = nullptr;
    Core::Services::ICurrencyService* _currencyService = nullptr;
    Effects::IEffectsFactory* _effectsFactory = nullptr;
};

}  // namespace Blendora::Game::Field::Actions
