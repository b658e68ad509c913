/*
 * Turns the second tap on an element into a reward: a consumable pays into a profile balance, and
 * another element is sold for its configured price. ProcessClick filters the tap, captures the
 * cell and element in a Tap, and goes through Use or QuickSell, with Confirm in between for large
 * amounts. Both roads meet in FlyToCounter and then Land, which credits, removes and saves.
 * Confirmation and flight may end long after the tap, so the callbacks carry copies of what they
 * need and the cell is checked again before anything is paid.
 */
#include "board/processors/FieldConsumableProcessor.h"

#include "board/effects/IEffectsFactory.h"
#include "board/effects/MoveEffectParameters.h"
#include "board/effects/MoveToUiEffectWithPresenter.h"
#include "board/effects/UiSpace.h"
#include "board/field/IFieldCell.h"
#include "board/messages/RemoveElementMessage.h"
#include "board/messages/ResetHintsMessage.h"
#include "board/messages/ResetSelectionMessage.h"
#include "board/processors/FieldHooks.h"
#include "board/services/user/CurrencyService.h"
#include "board/services/user/UserServiceModel.h"
#include "core/di/DiContainer.h"
#include "engine/log/Log.h"

namespace Blendora::Game::Field::Actions {

using Core::Configs::Types::CurrencyType;
using Core::Configs::Types::ConsumableTargetType;
using Core::Saves::GameSaveType;
using Enums::HudPanelType;
using SimpleDI::DiContainer;

FieldConsumableProcessor::FieldConsumableProcessor()
    : _userServiceModel(DiContainer::Get<Services::UserServiceModel>()),
      _currencyService(DiContainer::Get<Core::Services::ICurrencyService>()),
      _effectsFactory(DiContainer::TryGet<Effects::IEffectsFactory>()) {}

// The threshold itself already asks: an Energy consumable worth 49 is used at once, one worth 50
// opens the question. A target without a threshold, such as Splitter, is used at once whatever its
// value.
std::optional<std::int32_t> FieldConsumableProcessor::ConfirmationThreshold(ConsumableTargetType target) {
    switch (target) {
        case ConsumableTargetType::SoftCurrency: return 160;
        case ConsumableTargetType::HardCurrency: return 120;
        case ConsumableTargetType::Energy: return 50;
        case ConsumableTargetType::TarnelToken: return 12;
        default: return std::nullopt;
    }
}

std::string FieldConsumableProcessor::ClaimName(ConsumableTargetType target) {
    switch (target) {
        case ConsumableTargetType::TarnelToken: return "TARNEL";
        case ConsumableTargetType::SoftCurrency: return "Gold";
        case ConsumableTargetType::HardCurrency: return "vTARNEL";
        case ConsumableTargetType::Time: return "Time";
        case ConsumableTargetType::Energy: return "Energy";
        case ConsumableTargetType::Experience: return "Experience";
        case ConsumableTargetType::Splitter: return "Splitter";
    }
    // Reached only by a value outside the enumerators listed above, which is then shown as its
    // number.
    return std::to_string(static_cast<int>(target));
}

HudPanelType FieldConsumableProcessor::CounterOf(CurrencyType currency) {
    switch (currency) {
        case CurrencyType::Soft: return HudPanelType::SoftCurrency;
        case CurrencyType::Hard: return HudPanelType::HardCurrency;
        case CurrencyType::Energy: return HudPanelType::Energy;
        case CurrencyType::Splitter: return HudPanelType::UserProgress;
    }
    return HudPanelType::None;
}

// TarnelToken flies to the soft currency counter although BalanceOf credits its own balance, so
// the counter an element flies to does not tell which balance grows.
HudPanelType FieldConsumableProcessor::CounterOf(ConsumableTargetType target) {
    switch (target) {
        case ConsumableTargetType::SoftCurrency: return HudPanelType::SoftCurrency;
        case ConsumableTargetType::HardCurrency: return HudPanelType::HardCurrency;
        case ConsumableTargetType::Energy: return HudPanelType::Energy;
        case ConsumableTargetType::Splitter: return HudPanelType::UserProgress;
        case ConsumableTargetType::TarnelToken: return HudPanelType::SoftCurrency;
        default: return HudPanelType::None;
    }
}

// Null means the target has no balance here (Time, Experience) or there is no user model. Use
// relies on this to stop before the element starts to fly.
Services::ProtectedBindableInt* FieldConsumableProcessor::BalanceOf(ConsumableTargetType target) const {
    if (!_userServiceModel) return nullptr;
    switch (target) {
        case ConsumableTargetType::SoftCurrency: return &_userServiceModel->SoftCurrency();
        case ConsumableTargetType::HardCurrency: return &_userServiceModel->HardCurrency();
        case ConsumableTargetType::Energy: return &_userServiceModel->Energy();
        case ConsumableTargetType::Splitter: return &_userServiceModel->Splitters();
        case ConsumableTargetType::TarnelToken: return &_userServiceModel->TarnelToken();
        default: return nullptr;
    }
}

void FieldConsumableProcessor::ProcessClick(IFieldCell* cell) {
    if (!cell) return;
    auto presenter = cell->FieldElementPresenter();
    if (!presenter) return;
    // The click count is raised by FieldMergeProcessor::ProcessClick, so a first tap only selects.
    // A view without a model is not held back by this test.
    if (auto* model = presenter->GetModel(); model && model->ClicksCount() < 2) return;
    Tap tap{cell->Point(), ElementAt(cell->Point())};
    if (!tap.Element || !tap.Element->ConfigParameters() || !tap.Element->ConfigParameters()->ElementConfig()) return;
    if (tap.Element->InfoParameters() && tap.Element->InfoParameters()->IsBlocked()) return;

    const auto& settings = tap.Element->ConfigParameters()->ElementConfig()->CommonSettings;
    if (!settings.IsConsumable) return QuickSell(tap, settings);

    const auto& consumable = settings.ConsumableSettings;
    // Time and Experience have no balance to pay into, so the tap only explains where they are
    // used and the element stays on the board.
    switch (consumable.Target) {
        case ConsumableTargetType::Time:
            Services::FieldHooks::ShowToast("Drag this speedup onto a charging generator to recharge it!");
            return;
        case ConsumableTargetType::Experience:
            Services::FieldHooks::ShowToast("Use EXP Potions directly from the Vozerud Roster on your NFT Vozerud!");
            return;
        default: break;
    }
    auto threshold = ConfirmationThreshold(consumable.Target);
    if (!threshold || consumable.Value < *threshold) return Use(tap, consumable);
    const std::string name = ClaimName(consumable.Target);
    // The lambda copies the tap and the settings because the player may answer after this call has
    // returned and the local references are gone.
    Confirm("Claim " + name + "?",
            "Do you want to claim +" + std::to_string(consumable.Value) + " " + name +
                " now, or keep merging to higher tiers?",
            "Claim", tap, [this, tap, consumable] { Use(tap, consumable); });
}

void FieldConsumableProcessor::Use(const Tap& tap, const Core::Configs::Elements::ConsumableSettings& settings) {
    Fire(Messages::ResetHintsMessage{});
    auto* balance = BalanceOf(settings.Target);
    if (!balance) return;
    // The outer lambda runs at landing and so owns copies. The inner one may refer to the settings
    // because Land calls it before returning. The balance is looked up again at landing instead of
    // keeping the pointer through the flight.
    FlyToCounter(tap, CounterOf(settings.Target), [this, tap, settings] {
        Land(tap, [this, &settings] {
            if (auto* target = BalanceOf(settings.Target)) target->ApplyOperation(settings.Operation, settings.Value, false);
        });
    });
}

void FieldConsumableProcessor::QuickSell(const Tap& tap, const Core::Configs::Elements::ElementCommonSettings& settings) {
    const auto& price = settings.SellCostSettings;
    // A price of zero or less means the element cannot be sold, and the tap ends without a
    // message. With the limit at 30, a price of 29 sells at once and a price of 30 asks.
    if (price.Amount <= 0) return;
    if (price.Amount < SellConfirmationAmount) return Sell(tap, settings);
    Confirm("Sell Item?",
            "Are you sure you want to sell " + settings.Name + " for " + std::to_string(price.Amount) + " " +
                Services::CurrencyService::CurrencyName(price.Currency) + "?",
            "Sell", tap, [this, tap, settings] { Sell(tap, settings); });
}

void FieldConsumableProcessor::Sell(const Tap& tap, const Core::Configs::Elements::ElementCommonSettings& settings) {
    const auto price = settings.SellCostSettings;
    Services::FieldHooks::ShowToast("Sold " + settings.Name + " for +" + std::to_string(price.Amount) + " " +
                                    Services::CurrencyService::CurrencyName(price.Currency) + "!");
    // The price was copied out of the settings so that the callback can keep it during the flight.
    // The currency service is paid only inside Land, after the cell has been checked.
    FlyToCounter(tap, CounterOf(price.Currency), [this, tap, price] {
        Land(tap, [this, &price] {
            if (_currencyService) _currencyService->Sell(price);
        });
    });
}

// Compares the element itself and not its kind, so an equal element that has since taken the cell
// does not count. The busy test stops a confirmation from starting a second flight for a view that
// is already under way.
bool FieldConsumableProcessor::StillThere(const Tap& tap) const {
    if (ElementAt(tap.Point) != tap.Element) return false;
    auto* presenter = PresenterAt(tap.Point);
    return presenter && !presenter->IsBusy();
}

void FieldConsumableProcessor::FlyToCounter(const Tap& tap, HudPanelType counter, std::function<void()> landed) {
    auto* presenter = PresenterAt(tap.Point);
    // Without effects or a usable view the callback runs inside this call, so callers must be
    // ready for landed to finish before FlyToCounter returns.
    if (!_effectsFactory || !presenter || !presenter->RectTransform()) return landed();
    // The callbacks passed in hold a plain this pointer, so the effect must not run them once the
    // processor is gone. The weak pointer guards that, and it requires the processor to be owned
    // by a shared_ptr: otherwise the lock fails and landed is not run.
    std::weak_ptr<FieldConsumableProcessor> self = weak_from_this();
    Effects::MoveEffectParameters parameters(Effects::UiSpace::WorldPosition(*presenter->RectTransform()),
                                             glm::vec3(0.0f), counter);
    _effectsFactory->CreateEffect<Effects::MoveToUiEffectWithPresenter>(
        presenter, &parameters, [self, landed = std::move(landed)] {
            if (self.lock()) landed();
        });
}

void FieldConsumableProcessor::Land(const Tap& tap, const std::function<void()>& credit) {
    // Something else took it off the board while it flew: nothing to credit.
    if (ElementAt(tap.Point) != tap.Element) return;
    // Credit and removal both come before the save request, which names field and user together.
    // Saving between them could store the reward with the element still on the board.
    credit();
    Messages::RemoveElementMessage remove;
    remove.RemoveAtPoint = tap.Point;
    Fire(remove);
    Fire(Messages::ResetSelectionMessage{});
    RequestSave(GameSaveType::Field | GameSaveType::User);
}

void FieldConsumableProcessor::Confirm(const std::string& title, const std::string& message,
                                       const std::string& confirmLabel, const Tap& tap, std::function<void()> action) {
    auto* notifications = Services::FieldHooks::Notifications();
    // Without a confirmation service the action runs directly, still within the tap, so the cell
    // needs no second check.
    if (!notifications) return action();
    std::weak_ptr<FieldConsumableProcessor> self = weak_from_this();
    notifications->RequestConfirmation(title, message, confirmLabel, [self, tap, action = std::move(action)] {
        // The locked pointer is held until the end of the callback and keeps the processor alive
        // while action uses its plain this pointer.
        auto processor = self.lock();
        if (!processor) return;
        if (!processor->StillThere(tap)) {
            engine::Log::info("[FieldConsumableProcessor] The element at " + tap.Point.ToString() +
                              " changed before it was confirmed; nothing was done.");
            return;
        }
        action();
    });
}

}  // namespace Blendora::Game::Field::Actions
