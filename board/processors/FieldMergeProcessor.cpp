/*
 * Selects elements on tap and decides what a finished drag does. ProcessEndDrag tries the outcomes
 * in a fixed order: move to an empty cell, merge, generator speedup, refused generator pair,
 * locked target, and finally an exchange. The first one that applies ends the drag. The helpers
 * read both elements from the board state, while changes to the board go out as messages, with a
 * field save requested after a change but not after a snap back.
 */
#include "board/processors/FieldMergeProcessor.h"

#include <algorithm>
#include <limits>

#include "board/field/IFieldCell.h"
#include "board/generators/FieldElementExtensions.h"
#include "board/generators/FieldGeneratorElementExtensions.h"
#include "board/messages/CheckGeneratorMessage.h"
#include "board/messages/MergeElementsMessage.h"
#include "board/messages/RemoveElementMessage.h"
#include "board/messages/ResetPositionMessage.h"
#include "board/messages/SwapElementsMessage.h"
#include "board/processors/FieldHooks.h"
#include "core/di/DiContainer.h"
#include "core/services/IInventoryDropTarget.h"
#include "engine/scene/GameObject.h"

namespace Blendora::Game::Field::Actions {

using Core::Configs::Types::ConsumableTargetType;
using Core::Configs::Types::ElementType;
using Core::FieldElements::FieldElementPtr;
using Core::FieldElements::GridPoint;
using Core::Saves::GameSaveType;
using Helpers::FieldElementExtensions;
using Helpers::FieldGeneratorElementExtensions;
using SimpleDI::DiContainer;

namespace {

// Looks only at the type in the info parameters. Code that needs the charges must still test
// GeneratorParameters for null.
bool IsGenerator(const FieldElementPtr& element) {
    return element && element->InfoParameters() && element->InfoParameters()->Type() == ElementType::Generator;
}

// Two elements are of one kind when they share the same config pointer. Two missing kinds would
// also compare equal, so callers test one side for null first.
Core::Configs::Elements::ElementConfigPtr KindOf(const FieldElementPtr& element) {
    if (!element || !element->ConfigParameters()) return nullptr;
    return element->ConfigParameters()->ElementConfig();
}

}  // namespace

FieldMergeProcessor::FieldMergeProcessor()
    : _fieldElementFactory(DiContainer::Get<Factories::FieldElement::IFieldElementFactory>()),
      _evolutionsService(DiContainer::Get<Core::Services::IEvolutionsService>()) {}

void FieldMergeProcessor::ProcessClick(IFieldCell* cell) {
    if (!cell) return;
    auto presenter = cell->FieldElementPresenter();
    if (!presenter) return;
    auto* model = presenter->GetModel();
    if (!model) return;
    // Each tap counts, also on an element that is already selected: FieldConsumableProcessor reads
    // this count and acts from 2 on.
    model->SetClicksCount(model->ClicksCount() + 1);
    if (!model->Selected()) presenter->Select(true);
}

void FieldMergeProcessor::ProcessEndDrag(GridPoint from, engine::GameObject* target) {
    if (!target) return SnapBack(from);
    if (auto* cell = target->getInParent<IFieldCell>()) {
        const GridPoint to = cell->Point();
        // A drop on its own cell must stop here, because the merge below would otherwise compare
        // the element with itself and find equal kinds.
        if (to == from || cell->IsLockedCell()) return SnapBack(from);
        auto targetView = cell->FieldElementPresenter();
        if (!targetView) {
            Swap(from, to);
            return;
        }
        // TryMerge reads both elements, so it has to run before the removals. Both cells are then
        // cleared before the merge message brings in the new element, which was created for the
        // target point.
        if (auto merged = TryMerge(from, to)) {
            Messages::RemoveElementMessage removeFrom;
            removeFrom.RemoveAtPoint = from;
            Fire(removeFrom);
            Messages::RemoveElementMessage removeTo;
            removeTo.RemoveAtPoint = to;
            Fire(removeTo);
            Messages::MergeElementsMessage merge;
            merge.From = from;
            merge.NewElement = merged;
            Fire(merge);
            RequestSave(GameSaveType::Field);
            return;
        }
        // True also covers a speedup that was refused and has already snapped back, so nothing
        // more may be done with the drag in either case.
        if (TryApplyGeneratorSpeedup(from, to)) return;
        // Must come before the exchange: a generator pair of one kind that did not merge would
        // otherwise swap places.
        if (IsBlockedGeneratorMerge(from, to)) return SnapBack(from);
        // A locked element only rules out the exchange. Merging with it or speeding it up has
        // already been tried above.
        if (targetView->IsLocked()) return SnapBack(from);
        Swap(from, to);
        return;
    }
    // The inventory strip takes drops on itself.
    if (target->getInParent<Core::Inventory::IInventoryDropTarget>()) return;
    SnapBack(from);
}

// Null means no merge, and the caller goes on to the other outcomes. The board is not touched
// here; the caller sends the messages. The checks run from kind to chain to validator, so the
// validator is asked only about pairs that have a next kind.
FieldElementPtr FieldMergeProcessor::TryMerge(GridPoint from, GridPoint to) {
    auto a = ElementAt(from);
    auto b = ElementAt(to);
    auto kind = KindOf(a);
    if (!kind || kind != KindOf(b)) return nullptr;
    auto next = FieldElementExtensions::GetNextInEvolution(a);
    if (!next) return nullptr;

    // The next kind is tested too, so a pair of ordinary elements that would become a generator
    // also needs the validator's consent.
    if (IsGenerator(a) || next->Type == ElementType::Generator) {
        if (auto* validator = Services::FieldHooks::MergeValidator()) {
            std::string reason;
            if (!validator->CanMergeGenerator(kind, next, reason)) {
                if (!reason.empty()) Services::FieldHooks::ShowToast(reason);
                return nullptr;
            }
        }
    }

    if (!_fieldElementFactory) return nullptr;
    auto merged = _fieldElementFactory->CreateFieldElement(next, to, false);
    if (!merged) return nullptr;
    // Progress is counted only once the new element exists, so a refused or failed merge does not
    // advance it.
    if (_evolutionsService) _evolutionsService->UpdateProgress(next);
    if (IsGenerator(a) && IsGenerator(merged)) CarryCharges(a, b, merged);
    return merged;
}

std::int32_t FieldMergeProcessor::CarriedCharges(const Core::FieldElements::IGeneratorParameters& a,
                                                 const Core::FieldElements::IGeneratorParameters& b) {
    // Widening the first term makes the whole addition 64-bit, so it cannot overflow before the
    // clamp. With gathered charges 3 and 2 and ready charges 1 and 0, the merged generator gets 6.
    std::int64_t sum = std::int64_t{a.ChargedCount()} + b.ChargedCount() + a.AvailableToDrop() + b.AvailableToDrop();
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                               std::numeric_limits<std::int32_t>::max()));
}

void FieldMergeProcessor::CarryCharges(const FieldElementPtr& a, const FieldElementPtr& b,
                                       const FieldElementPtr& merged) const {
    auto kind = KindOf(merged);
    if (!kind || kind->GeneratorSettings.Charged) return;  // made full by the factory
    auto& mergedCharge = merged->GeneratorParameters();
    const auto& aCharge = a->GeneratorParameters();
    const auto& bCharge = b ? b->GeneratorParameters() : nullptr;
    if (!mergedCharge || !aCharge || !bCharge) return;
    // Ready charges are put back as gathered ones here, and the update that follows works on that
    // total, so the count must be set first.
    mergedCharge->SetChargedCount(CarriedCharges(*aCharge, *bCharge));
    FieldGeneratorElementExtensions::UpdateGenerator(merged);
}

// Integer division drops the remainder: 5400 seconds gives "1h", 1800 gives "30m" and 59 gives
// "0m".
std::string FieldMergeProcessor::SpeedupText(std::int32_t seconds) {
    if (seconds < 3600) return std::to_string(seconds / 60) + "m";
    return std::to_string(seconds / 3600) + "h";
}

// False means the drop was not a time consumable on a generator and nothing was changed, so the
// caller may try the next outcome.
bool FieldMergeProcessor::TryApplyGeneratorSpeedup(GridPoint from, GridPoint to) {
    auto consumable = ElementAt(from);
    auto generator = ElementAt(to);
    auto kind = KindOf(consumable);
    if (!kind || !generator) return false;
    const auto& common = kind->CommonSettings;
    if (!common.IsConsumable || common.ConsumableSettings.Target != ConsumableTargetType::Time) return false;
    if (!IsGenerator(generator) || !generator->GeneratorParameters()) return false;

    // A generator that is not charging has no time to skip, so the consumable goes back to its
    // cell and is not used up.
    if (!generator->GeneratorParameters()->Charging()) {
        Services::FieldHooks::ShowToast("This generator is already fully charged!");
        SnapBack(from);
        return true;
    }
    const std::int32_t seconds = common.ConsumableSettings.Value;
    // The charging time is skipped before the check message, so that listeners look at the
    // generator in its new state.
    FieldGeneratorElementExtensions::TrySkipChargingTime(generator, seconds);
    Messages::CheckGeneratorMessage check;
    check.GeneratorPoint = to;
    Fire(check);
    Messages::RemoveElementMessage remove;
    remove.RemoveAtPoint = from;
    Fire(remove);
    RequestSave(GameSaveType::Field);
    Services::FieldHooks::ShowToast("Generator accelerated! (-" + SpeedupText(seconds) + ")");
    return true;
}

// Meant to be asked after TryMerge has failed. It does not look at the reason, so it holds for a
// pair the validator refused and also for a pair at the end of its chain.
bool FieldMergeProcessor::IsBlockedGeneratorMerge(GridPoint from, GridPoint to) const {
    auto a = ElementAt(from);
    auto b = ElementAt(to);
    return IsGenerator(a) && IsGenerator(b) && KindOf(a) && KindOf(a) == KindOf(b);
}

void FieldMergeProcessor::SnapBack(GridPoint from) const {
    Messages::ResetPositionMessage reset;
    reset.From = from;
    Fire(reset);
}

// Also serves as the plain move: when the target cell is empty, the same message is sent with the
// two points.
void FieldMergeProcessor::Swap(GridPoint from, GridPoint to) const {
    Messages::SwapElementsMessage swap;
    swap.From = from;
    swap.To = to;
    Fire(swap);
    RequestSave(GameSaveType::Field);
}

}  // namespace Blendora::Game::Field::Actions
