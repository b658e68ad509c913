/*
 * Bus messages decide which elements are listed as generators, and Update takes real seconds off
 * the timers of those listed. The list and the single opening slot live in the shared
 * FieldLogicModel, while charge and opening state sit on the elements themselves. Initialize
 * subscribes the handlers once it has found both the bus and the board model, so the handlers use
 * the model unchecked. When a timer ends or a skip is paid for, the state changes first and FireAt
 * then tells the listeners, who may change the list in turn. Crediting charges is left to
 * FieldGeneratorElementExtensions.
 */
#include "board/generators/GeneratorService.h"

#include <algorithm>
#include <cmath>

#include "board/generators/FieldGeneratorElementExtensions.h"
#include "board/messages/CheckGeneratorMessage.h"
#include "board/messages/GeneratorOpenStartMessage.h"
#include "board/messages/GeneratorOpenedMessage.h"
#include "board/messages/GeneratorRestoredMessage.h"
#include "core/config/elements/ElementConfig.h"
#include "engine/log/Log.h"
#include "engine/time/Time.h"

namespace Blendora::Game::Services {

using Core::Configs::Types::ElementType;
using Core::FieldElements::FieldElementPtr;
using Core::FieldElements::GridPoint;
using Helpers::FieldGeneratorElementExtensions;

namespace {

// The order of the tests matters: each one guards the dereference in the next. An element of the
// Generator type without a charge state is turned down as well, so AddGenerator never lists it.
bool isGenerator(const FieldElementPtr& element) {
    return element && element->InfoParameters() && element->InfoParameters()->Type() == ElementType::Generator &&
           element->GeneratorParameters();
}

// An element that is null or has no info parameters answers GridPoint::Default, so FireAt still
// sends its message, with that point in it.
GridPoint cellOf(const FieldElementPtr& element) {
    return element && element->InfoParameters() ? element->InfoParameters()->LogicPosition() : GridPoint::Default;
}

// Answers null when the element, its config parameters or its config is absent. The pointer looks
// into the element's config and owns nothing, so use it at once and do not store it.
const Core::Configs::Elements::ElementGeneratorSettings* settingsOf(const FieldElementPtr& element) {
    const auto& parameters = element ? element->ConfigParameters() : nullptr;
    if (!parameters || !parameters->ElementConfig()) return nullptr;
    return &parameters->ElementConfig()->GeneratorSettings;
}

// Takes the first listed generator standing on point out of the list.
FieldElementPtr takeGeneratorAt(std::vector<FieldElementPtr>& generators, GridPoint point) {
    // The match is by cell, not by identity. If two entries share a cell, the one nearer the front
    // goes; AddGenerator appends, so an entry it has just added is found last.
    auto it = std::find_if(generators.begin(), generators.end(),
                           [point](const FieldElementPtr& g) { return cellOf(g) == point; });
    if (it == generators.end()) return nullptr;
    // Copied before the erase, which invalidates the iterator.
    FieldElementPtr taken = *it;
    generators.erase(it);
    return taken;
}

}  // namespace

// Message must be default constructible and have a GeneratorPoint. The template can be defined
// here because its uses are all in this file. The cell is read at the moment of firing.
template <class Message>
void GeneratorService::FireAt(const FieldElementPtr& generator) {
    if (!_messageBus) return;
    Message message;
    message.GeneratorPoint = cellOf(generator);
    _messageBus->Fire(message);
}

void GeneratorService::Initialize() {
    if (!_messageBus || !_fieldLogicModel) {
        engine::Log::error("[GeneratorService] No message bus or board model; generators will not follow the board.");
        return;
    }
    _subscriptions += _messageBus->AddListener(this, &GeneratorService::OnLoadedGame);
    _subscriptions += _messageBus->AddListener(this, &GeneratorService::OnRemoveElement);
    _subscriptions += _messageBus->AddListener(this, &GeneratorService::OnMergeElements);
    _subscriptions += _messageBus->AddListener(this, &GeneratorService::OnSplitElement);
    _subscriptions += _messageBus->AddListener(this, &GeneratorService::OnCreateElement);
    _subscriptions += _messageBus->AddListener(this, &GeneratorService::OnSkipTime);
}

void GeneratorService::Dispose() { _subscriptions.Clear(); }

void GeneratorService::Update() {
    if (!_fieldLogicModel) return;
    // Real time, never the frame clock's cut step: a stalled frame counts every second.
    const double dt = engine::Time::realDeltaTime();
    // A reference to the model's own list, so size() below sees what listeners add or remove
    // during the pass.
    auto& generators = _fieldLogicModel->AllGenerators;
    // Last to first, re-reading the list: a listener of the messages below may change it.
    for (std::size_t i = generators.size(); i-- > 0;) {
        // A listener may have shortened the list by more than one. With three entries, if handling
        // index 2 removes two of them, index 1 is skipped here and index 0 is still handled.
        if (i >= generators.size()) continue;
        // A copy of the pointer, not a reference into the list, because a listener may erase or
        // move that slot while this pass still uses the generator.
        FieldElementPtr generator = generators[i];
        const auto& parameters = generator ? generator->GeneratorParameters() : nullptr;
        if (!parameters) continue;
        if (parameters->Charging()) CountChargeDown(generator, dt);
        // An uncharged generator that must be opened charges and opens at the same time.
        const auto& opening = generator->GeneratorOpenParameters();
        // A start time of 0 means that TryOpen has not started the opening yet, so the remaining
        // time must stand still.
        if (opening && opening->StartOpeningTime() != 0) {
            opening->RemainingTime().SetValue(static_cast<float>(opening->RemainingTime().Value() - dt));
            if (opening->RemainingTime().Value() <= 0.0f) {
                // The opening slot is freed before the message goes out, so a listener can start
                // opening another generator straight away.
                ClearOpenableGenerator(generator);
                FireAt<Messages::GeneratorOpenedMessage>(generator);
            }
        }
    }
}

// Runs two timers side by side: the wait for the minimum batch, which only announces that drops
// are back, and the current charge period, whose end credits charges.
void GeneratorService::CountChargeDown(const FieldElementPtr& generator, double dt) {
    const auto& parameters = generator->GeneratorParameters();
    auto& minDrop = parameters->MinDropChargeTime();
    // A timer already at or below 0 is passed over, so the restored message goes out once, on the
    // frame that crosses 0, and not on each later frame.
    if (minDrop.Value() > 0.0f) {
        minDrop.SetValue(static_cast<float>(minDrop.Value() - dt));
        if (minDrop.Value() <= 0.0f) FireAt<Messages::GeneratorRestoredMessage>(generator);
    }
    const double left = parameters->RemainChargeTime() - dt;
    if (left > 0.0) {
        parameters->SetRemainChargeTime(static_cast<float>(left));
        return;
    }
    const auto* settings = settingsOf(generator);
    // Must come before the division below, which needs a ChargeTime above 0.
    if (!settings || settings->ChargeTime <= 0) return FieldGeneratorElementExtensions::ChargeGenerator(generator, 1);
    // One charge for the period that ended and one for each further period a stall covered.
    // The new period keeps the whole seconds it has already run; a frame's fraction of a
    // second is dropped.
    const double over = -left;
    // With a ChargeTime of 60, 5 seconds remaining and a stall of 130, left is -125 and over is
    // 125. That gives 2 further periods, 5 seconds already run in the new one, and 3 charges.
    // Ending exactly on 0 gives 1 charge and 0 seconds run.
    const double periods = std::floor(over / settings->ChargeTime);
    const double ran = over - periods * settings->ChargeTime;
    // The cap keeps the value inside the range of int32, since converting a larger double would be
    // undefined.
    const auto charges = static_cast<std::int32_t>(std::min(periods + 1.0, 1.0e9));
    FieldGeneratorElementExtensions::ChargeGenerator(*parameters, *settings, charges, static_cast<std::int32_t>(ran));
}

void GeneratorService::TryOpen(const FieldElementPtr& generator) {
    if (!_fieldLogicModel) return;
    // The slot holds one generator for the whole board, so a second call for the one already
    // opening is refused here too.
    if (_fieldLogicModel->OpeningGenerator) {
        engine::Log::info("[GeneratorService] Another generator is already opening.");
        return;
    }
    const auto* settings = settingsOf(generator);
    const auto& opening = generator ? generator->GeneratorOpenParameters() : nullptr;
    if (!settings || !opening) {
        engine::Log::warning("[GeneratorService] Only a generator that waits to be opened can start opening.");
        return;
    }
    // The start time also marks the opening as begun: Update counts RemainingTime down only while
    // it is not 0.
    opening->SetStartOpeningTime(FieldGeneratorElementExtensions::GetCurrentTime());
    opening->RemainingTime().SetValue(static_cast<float>(settings->OpenTime));
    _fieldLogicModel->OpeningGenerator = generator;
    FireAt<Messages::GeneratorOpenStartMessage>(generator);
}

void GeneratorService::TrySkipOpening(const FieldElementPtr& generator) {
    const auto* settings = settingsOf(generator);
    if (!settings || !_currencyService) return;
    // Payment comes before any change, so a refused payment leaves the generator as it was.
    if (!_currencyService->TryPay(settings->SkipOpenCostSettings)) return;
    ClearOpenableGenerator(generator);
    FireAt<Messages::GeneratorOpenedMessage>(generator);
}

void GeneratorService::TrySkipCharging(const FieldElementPtr& generator) {
    const auto* settings = settingsOf(generator);
    // Settings are found only for an element that is not null, which is why generator can be
    // dereferenced below without a test of its own.
    if (!settings || !_currencyService) return;
    // Its drops would wait behind the opening: nothing to sell yet.
    if (generator->GeneratorOpenParameters()) {
        engine::Log::info("[GeneratorService] A generator that is not open yet cannot be refilled.");
        return;
    }
    if (!_currencyService->TryPay(settings->SkipChargeCostSettings)) return;
    FieldGeneratorElementExtensions::SkipCharging(generator);
    FireAt<Messages::GeneratorRestoredMessage>(generator);
    FireAt<Messages::CheckGeneratorMessage>(generator);
}

void GeneratorService::ClearOpenableGenerator(const FieldElementPtr& generator) {
    if (generator) {
        // Set to 0 before the state is detached, so that anything still holding the opening state
        // reads it as finished.
        if (const auto& opening = generator->GeneratorOpenParameters()) opening->RemainingTime().SetValue(0.0f);
        generator->SetGeneratorOpenParameters(nullptr);
    }
    if (_fieldLogicModel) _fieldLogicModel->OpeningGenerator = nullptr;
}

void GeneratorService::AddGenerator(const FieldElementPtr& element) {
    if (!isGenerator(element)) return;
    // Caught up before it is listed, so that Update starts its countdown from timers that match
    // the clock. Nothing here looks for duplicates; callers must not add an element that is still
    // listed.
    FieldGeneratorElementExtensions::UpdateGenerator(element);
    _fieldLogicModel->AllGenerators.push_back(element);
}

void GeneratorService::OnLoadedGame(const Messages::LoadedGameMessage&) { _fieldLogicModel->CollectGenerators(); }

void GeneratorService::OnRemoveElement(const Messages::RemoveElementMessage& message) {
    FieldElementPtr removed = takeGeneratorAt(_fieldLogicModel->AllGenerators, message.RemoveAtPoint);
    // Without this the slot would stay taken by a generator that has left the board, and TryOpen
    // would go on refusing all others.
    if (removed && removed == _fieldLogicModel->OpeningGenerator) _fieldLogicModel->OpeningGenerator = nullptr;
}

// Adds the result and takes nothing out.
void GeneratorService::OnMergeElements(const Messages::MergeElementsMessage& message) { AddGenerator(message.NewElement); }

void GeneratorService::OnSplitElement(const Messages::SplitElementMessage& message) {
    // The entry on the first element's cell is taken out first because AddGenerator would
    // otherwise list that generator twice. If the first element is no generator, the cell simply
    // loses its entry.
    takeGeneratorAt(_fieldLogicModel->AllGenerators, cellOf(message.SplitElement1));
    AddGenerator(message.SplitElement1);
    AddGenerator(message.SplitElement2);
}

void GeneratorService::OnCreateElement(const Messages::CreateElementMessage& message) {
    // The board refuses an element for a cell that holds another; so does this list.
    if (_fieldLogicModel->IsOccupiedByOther(message.ToPoint, message.NewElement)) return;
    AddGenerator(message.NewElement);
}

void GeneratorService::OnSkipTime(const Messages::SkipTimeMessage& message) {
    auto& generators = _fieldLogicModel->AllGenerators;
    // Runs backwards and checks the index again for the same reason as Update: listeners of
    // CheckGeneratorMessage may change the list.
    for (std::size_t i = generators.size(); i-- > 0;) {
        if (i >= generators.size()) continue;
        FieldElementPtr generator = generators[i];
        const auto& parameters = generator ? generator->GeneratorParameters() : nullptr;
        if (!parameters) continue;
        const auto& opening = generator->GeneratorOpenParameters();
        if (opening && opening->IsOpening()) FieldGeneratorElementExtensions::TrySkipOpeningTime(generator, message.Seconds);
        // Tested separately from the opening, because a generator can do both at once and then
        // both timers skip ahead. The message follows the skip, so listeners see the new charge
        // state.
        if (parameters->Charging()) {
            FieldGeneratorElementExtensions::TrySkipChargingTime(generator, message.Seconds);
            FireAt<Messages::CheckGeneratorMessage>(generator);
        }
    }
}

}  // namespace Blendora::Game::Services
