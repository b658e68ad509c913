/*
 * Sells, unlocks and splits a single board element, each after checking that the element has a
 * kind and that the action applies to it. The cells are not touched here: removals and splits go
 * out as messages on the bus, while the service itself changes only balances and an element's
 * blocked flag. Selling runs in two steps, because a confirmation may be answered much later:
 * TrySell screens the element, and ExecuteSell checks it again before any money is credited.
 */
#include "board/services/field/ElementService.h"

#include "board/generators/FieldElementExtensions.h"
#include "board/messages/RemoveElementMessage.h"
#include "board/messages/ResetSelectionMessage.h"
#include "board/messages/SplitElementMessage.h"
#include "board/messages/UnlockElementMessage.h"
#include "board/processors/FieldHooks.h"
#include "board/services/user/CurrencyService.h"
#include "engine/log/Log.h"
#include "engine/tasks/Tasks.h"

namespace Blendora::Game::Services {

using Core::Configs::Types::ElementType;
using Core::FieldElements::FieldElementPtr;
using Core::Saves::GameSaveType;

namespace {

// Dereferences the element unchecked, so callers rule out null first. An element without info
// parameters does not count as a generator.
bool IsGenerator(const FieldElementPtr& element) {
    return element->InfoParameters() && element->InfoParameters()->Type() == ElementType::Generator;
}

Core::Configs::Elements::ElementConfigPtr KindOf(const FieldElementPtr& element) {
    return element && element->ConfigParameters() ? element->ConfigParameters()->ElementConfig() : nullptr;
}

}  // namespace

void ElementService::RequestSave(GameSaveType saveType) const {
    if (_saveService) engine::Tasks::run(_saveService->Save(saveType));
}

// Compares identity, not kind: the cell the element says it is on must hold this very object.
// Another element of the same kind that has since taken the cell does not count.
bool ElementService::OnBoard(const FieldElementPtr& fieldElement) const {
    if (!_fieldLogicModel || !fieldElement || !fieldElement->InfoParameters()) return false;
    auto it = _fieldLogicModel->FieldElements.find(fieldElement->InfoParameters()->LogicPosition());
    return it != _fieldLogicModel->FieldElements.end() && it->second == fieldElement;
}

void ElementService::TrySell(const FieldElementPtr& fieldElement) {
    auto kind = KindOf(fieldElement);
    if (!kind) return;
    if (IsGenerator(fieldElement)) {
        engine::Log::warning("[ElementService] Selling generators is strictly prohibited to prevent softlocking the player.");
        return;
    }
    const auto& price = kind->CommonSettings.SellCostSettings;
    // A price of 0 or less means the element cannot be sold; the request ends silently.
    if (price.Amount < 1) return;
    auto* notifications = FieldHooks::Notifications();
    // With the threshold at 30, a price of 29 sells at once and a price of 30 asks first. Without
    // notifications there is nobody to ask, so any price sells at once.
    if (!notifications || price.Amount < SellConfirmationAmount) return ExecuteSell(fieldElement);

    const std::string name = kind->CommonSettings.Name.empty() ? "Item" : kind->CommonSettings.Name;
    // The callback holds the service weakly, so a pending question neither keeps it alive nor
    // calls into it once it is gone. The element is captured by value, so ExecuteSell can still
    // examine it.
    std::weak_ptr<ElementService> self = weak_from_this();
    notifications->RequestConfirmation(
        "Sell Item?", "Are you sure you want to sell " + name + " for " + std::to_string(price.Amount) + " " +
                         CurrencyService::CurrencyName(price.Currency) + "?",
        "Sell", [self, fieldElement] {
            if (auto service = self.lock()) service->ExecuteSell(fieldElement);
        });
}

void ElementService::ExecuteSell(const FieldElementPtr& fieldElement) {
    if (IsGenerator(fieldElement)) return;
    // The confirmation may come after the element left the board (merged, stored, sold).
    if (!OnBoard(fieldElement)) {
        engine::Log::info("[ElementService] The element to sell is no longer on the board; nothing was sold.");
        return;
    }
    if (_currencyService) _currencyService->Sell(KindOf(fieldElement)->CommonSettings.SellCostSettings);
    if (_messageBus) {
        Messages::RemoveElementMessage remove;
        // The message names a cell, not an element, so it is correct only because OnBoard has just
        // confirmed that this element is the one in that cell.
        remove.RemoveAtPoint = fieldElement->InfoParameters()->LogicPosition();
        _messageBus->Fire(remove);
        _messageBus->Fire(Messages::ResetSelectionMessage{});
    }
    RequestSave(GameSaveType::Field | GameSaveType::User);
}

void ElementService::TryUnlock(const FieldElementPtr& fieldElement) {
    auto kind = KindOf(fieldElement);
    if (!kind || !fieldElement->InfoParameters() || !fieldElement->InfoParameters()->IsBlocked()) return;
    // Payment is the last condition, so an element that is not blocked costs nothing, and a failed
    // payment leaves the element blocked.
    if (!_currencyService || !_currencyService->TryPay(kind->CommonSettings.UnlockCostSettings)) return;
    fieldElement->InfoParameters()->SetIsBlocked(false);
    RequestSave(GameSaveType::Field | GameSaveType::User);
    if (_messageBus) {
        Messages::UnlockElementMessage unlocked;
        unlocked.Element = fieldElement;
        _messageBus->Fire(unlocked);
    }
}

void ElementService::TrySplit(const FieldElementPtr& fieldElement) {
    auto kind = KindOf(fieldElement);
    if (!kind || !fieldElement->InfoParameters() || !_gameFieldService || !_fieldElementFactory) return;
    // One free cell is enough, since the first new element takes over the cell of the element
    // being split.
    auto freeCell = _gameFieldService->GetFreeCell();
    if (!freeCell) return;
    auto previous = Helpers::FieldElementExtensions::GetPreviousInEvolution(fieldElement);
    if (!previous) return;
    // Both elements are made before the payment, so a factory that fails costs the player nothing.
    // They are not on the board yet; the split message carries them there.
    auto first = _fieldElementFactory->CreateFieldElement(previous, fieldElement->InfoParameters()->LogicPosition(), false);
    auto second = _fieldElementFactory->CreateFieldElement(previous, *freeCell, false);
    if (!first || !second) return;
    if (!_currencyService || !_currencyService->TryPay(kind->CommonSettings.SplitCostSettings)) return;
    if (_messageBus) {
        Messages::SplitElementMessage split;
        split.SplitElement1 = first;
        split.SplitElement2 = second;
        _messageBus->Fire(split);
    }
    RequestSave(GameSaveType::Field | GameSaveType::User);
    if (_messageBus) _messageBus->Fire(Messages::ResetSelectionMessage{});
}

}  // namespace Blendora::Game::Services
