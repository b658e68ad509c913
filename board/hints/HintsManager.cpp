/*
 * Update is the engine here: it counts game time, calls ShowHint when the interval is reached, and
 * later notices that both views have gone back to idle. ShowHint takes a pair from FindCandidates,
 * turns it into views through ViewOf and keeps weak references to them, so a hint never keeps a
 * view alive. OnLoadedGame has to come first, since it creates the row and column orders that the
 * search walks. A hint ends either by playing out or through CancelHint, and both ways clear the
 * same candidate fields and flags.
 */
#include "board/hints/HintsManager.h"

#include <algorithm>
#include <limits>
#include <string>

#include "board/field/IFieldCell.h"
#include "board/generators/FieldElementExtensions.h"
#include "board/messages/ActivateHintsMessage.h"
#include "board/messages/LoadedGameMessage.h"
#include "board/messages/ResetHintsMessage.h"
#include "board/processors/FieldHooks.h"
#include "core/helpers/ListExtensions.h"
#include "engine/time/Time.h"

namespace Blendora::Game::Managers {

using Core::Configs::Types::ElementType;
using Core::FieldElements::FieldElementPtr;
using Core::FieldElements::FieldElementState;
using Core::FieldElements::GridPoint;
using Core::FieldElements::IFieldElementPresenter;
using Core::Helpers::ListExtensions;

// Without a bus nothing ever sets _active, so Update never starts counting.
void HintsManager::Initialize() {
    if (!_messageBus) return;
    _subscriptions += _messageBus->AddListener(this, &HintsManager::OnLoadedGame);
    _subscriptions += _messageBus->AddListener(this, &HintsManager::OnActivateHints);
    _subscriptions += _messageBus->AddListener(this, &HintsManager::OnResetHints);
}

void HintsManager::Dispose() { _subscriptions.Clear(); }

float HintsManager::Interval() const {
    auto hints = _configsService ? _configsService->HintsConfig() : nullptr;
    // Without the setting no search is ever due.
    return hints ? hints->Interval : std::numeric_limits<float>::infinity();
}

void HintsManager::OnLoadedGame(const Messages::LoadedGameMessage&) {
    if (_fieldLogicModel) {
        // Sized from the loaded board, so a board of another size needs this message again before
        // a search covers it. FindCandidates only reshuffles these orders.
        _randomHeight = ListExtensions::GenerateShuffledArray(_fieldLogicModel->FieldHeight);
        _randomWidth = ListExtensions::GenerateShuffledArray(_fieldLogicModel->FieldWidth);
    }
    _animationInProcess = false;
    _active = true;
}

void HintsManager::OnActivateHints(const Messages::ActivateHintsMessage& message) {
    _active = message.Active;
    // Switching off also ends a hint on show. Switching on leaves _time alone, so a pause does not
    // lose the seconds already counted.
    if (!_active) CancelHint();
}

void HintsManager::OnResetHints(const Messages::ResetHintsMessage&) { CancelHint(); }

// Harmless when no hint is showing: the empty weak references lock to null and the flags are
// already false.
void HintsManager::CancelHint() {
    for (auto* candidate : {&_candidate1, &_candidate2})
        if (auto view = candidate->lock()) view->SetState(FieldElementState::Idle);
    _candidate1.reset();
    _candidate2.reset();
    _hasCandidates = false;
    _animationInProcess = false;
}

bool HintsManager::IsIdle(const std::weak_ptr<IFieldElementPresenter>& view) {
    auto live = view.lock();
    return !live || live->State() == FieldElementState::Idle;
}

void HintsManager::Update() {
    if (_active && !_animationInProcess && !_hasCandidates) {
        _time += engine::Time::deltaTime();
        if (_time >= Interval()) {
            // Reset before the search and whatever its outcome, so a search without a result waits
            // a full interval again instead of running every frame.
            _time = 0.0f;
            ShowHint();
        }
    } else if (_hasCandidates && IsIdle(_candidate1) && IsIdle(_candidate2)) {
        // The hint has played out; counting starts again from 0.
        _candidate1.reset();
        _candidate2.reset();
        _hasCandidates = false;
        _animationInProcess = false;
    }
}

// The view is looked up through the cell at the element's logic position, and any gap on the way
// answers null.
std::shared_ptr<IFieldElementPresenter> HintsManager::ViewOf(const FieldElementPtr& element) const {
    if (!_fieldLogicModel || !element || !element->InfoParameters()) return nullptr;
    auto it = _fieldLogicModel->CellComponents.find(element->InfoParameters()->LogicPosition());
    if (it == _fieldLogicModel->CellComponents.end()) return nullptr;
    auto* cell = it->second.lock();
    return cell ? cell->FieldElementPresenter() : nullptr;
}

std::vector<FieldElementPtr> HintsManager::FindCandidates() {
    // Groups left from the last search could pair an element with one that has since left the
    // board.
    _sameElements.clear();
    if (!_fieldLogicModel) return {};
    ListExtensions::Shuffle(_randomHeight);
    ListExtensions::Shuffle(_randomWidth);

    // Points at a group inside the map. That stays valid while the search adds further groups,
    // because inserting into a std::map does not move its other entries.
    const std::vector<FieldElementPtr>* result = nullptr;
    for (int row : _randomHeight) {
        for (int column : _randomWidth) {
            auto it = _fieldLogicModel->FieldElements.find(GridPoint(row, column));
            if (it == _fieldLogicModel->FieldElements.end() || !it->second) continue;
            const auto& element = it->second;
            if (!element->ConfigParameters() || !element->ConfigParameters()->ElementConfig()) continue;
            auto next = Helpers::FieldElementExtensions::GetNextInEvolution(element);
            // An element without a next tier has nothing to merge into.
            if (!next) continue;
            const auto& kind = element->ConfigParameters()->ElementConfig();
            const bool generator = element->InfoParameters() &&
                                   element->InfoParameters()->Type() == ElementType::Generator;
            // The validator is also asked when only the next tier is a generator. With no
            // validator plugged in, the element passes.
            if (generator || next->Type == ElementType::Generator) {
                if (auto* validator = Services::FieldHooks::MergeValidator()) {
                    std::string reason;
                    if (!validator->CanMergeGenerator(kind, next, reason)) continue;
                }
            }
            // The key is the address of the config, so two elements are of one kind only when they
            // share the same config object.
            auto& group = _sameElements[kind.get()];
            const bool blocked = element->InfoParameters() && element->InfoParameters()->IsBlocked();
            const bool groupHasBlocked = std::any_of(group.begin(), group.end(), [](const FieldElementPtr& e) {
                return e->InfoParameters() && e->InfoParameters()->IsBlocked();
            });
            // Keeps at most one blocked element in a group, so any two members can form a pair.
            // With two blocked elements followed by a free one, the second is passed over and the
            // first pairs with the free one.
            if (blocked && groupHasBlocked) continue;
            group.push_back(element);
            if (group.size() > 1) {
                result = &group;
                // Leaves the current row only; the remaining rows are still searched and may
                // replace the result. If kind A reaches two in the first row visited and kind B in
                // a later one, B is returned.
                break;
            }
        }
    }
    if (!result) return {};
    return {(*result)[0], (*result)[1]};
}

void HintsManager::ShowHint() {
    auto pair = FindCandidates();
    if (pair.size() < 2) return;
    auto first = ViewOf(pair[0]);
    auto second = ViewOf(pair[1]);
    // Elements without views (no board view) cannot show a hint.
    if (!first || !second) return;
    // Recorded together with the flags so that Update stops counting and watches these two views.
    // Both must leave Idle below, because two idle views read as a hint that has played out.
    _candidate1 = first;
    _candidate2 = second;
    _hasCandidates = true;
    _animationInProcess = true;
    first->SetState(FieldElementState::Hint);
    second->SetState(FieldElementState::Hint);
}

}  // namespace Blendora::Game::Managers
