/*
 * Decides whether the user may leave the current level and carries the step out. A LevelUpMessage
 * reaches OnLevelUp, which repeats TryLevelUpOnce while CanLevelUp agrees; both read the user
 * model and look their entry up afresh through EntryOf. Initialize has to run before the message
 * has any effect, and Dispose ends the subscription.
 */
#include "board/services/progress/UserProgressService.h"

#include <algorithm>
#include <limits>

#include "board/messages/LevelUpMessage.h"
#include "board/messages/LevelUpdatedMessage.h"
#include "board/messages/UpdateStockMessage.h"
#include "board/services/user/UserServiceModel.h"
#include "core/services/GameSaveType.h"
#include "engine/tasks/Tasks.h"

namespace Blendora::Game::Services {

using Core::Configs::LevelUp::LevelUpParameters;

namespace {

constexpr std::int32_t DefaultMaxExp = 100;

std::int32_t Requirement(const LevelUpParameters& entry) { return std::max<std::int32_t>(entry.Experience, 0); }

bool SameEntry(const LevelUpParameters& a, const LevelUpParameters& b) {
    return a.Experience == b.Experience && a.Bonuses == b.Bonuses;
}

}  // namespace

std::optional<LevelUpParameters> UserProgressService::EntryOf(std::int32_t level) const {
    if (!_configsService) return std::nullopt;
    return _configsService->GetLevelUpData(level);
}

// A missing entry for this level or the next counts as last too, which stops the climb where the
// table gives no answer.
bool UserProgressService::IsLastLevel(std::int32_t level) const {
    // The level + 1 below would overflow a signed integer.
    if (level == std::numeric_limits<std::int32_t>::max()) return true;
    auto entry = EntryOf(level);
    auto next = EntryOf(level + 1);
    return !entry || !next || SameEntry(*entry, *next);
}

std::int32_t UserProgressService::GetCurrentLevelMaxExp() {
    if (!_userServiceModel) return DefaultMaxExp;
    auto entry = EntryOf(_userServiceModel->Level().Value());
    // The default stands in for a missing entry, not for a negative one: -5 in the table gives 0.
    return entry ? Requirement(*entry) : DefaultMaxExp;
}

bool UserProgressService::CanLevelUp() {
    if (!_userServiceModel) return false;
    std::int32_t level = _userServiceModel->Level().Value();
    auto entry = EntryOf(level);
    // Without an entry a level-up would change nothing, so none is offered.
    if (!entry || IsLastLevel(level)) return false;
    return _userServiceModel->Experience().Value() >= Requirement(*entry);
}

std::vector<Core::Configs::Elements::ElementConfigPtr> UserProgressService::GetLevelUpPrizes() {
    if (!_userServiceModel) return {};
    auto entry = EntryOf(_userServiceModel->Level().Value());
    if (!entry) return {};
    return entry->Bonuses;
}

void UserProgressService::Initialize() {
    if (_messageBus) _subscriptions += _messageBus->AddListener(this, &UserProgressService::OnLevelUp);
}

void UserProgressService::Dispose() { _subscriptions.Clear(); }

void UserProgressService::OnLevelUp(const Messages::LevelUpMessage&) {
    // Each pass raises the level by one and the table is finite, so this ends at the last entry.
    while (CanLevelUp())
        if (!TryLevelUpOnce()) break;
}

// Relies on CanLevelUp having found a user model. The checks come before the first change, so
// false means that nothing was touched.
bool UserProgressService::TryLevelUpOnce() {
    std::int32_t level = _userServiceModel->Level().Value();
    auto entry = EntryOf(level);
    if (!entry) return false;
    std::int32_t xp = _userServiceModel->Experience().Value();
    std::int32_t need = Requirement(*entry);
    if (xp < need) return false;
    if (IsLastLevel(level)) return false;
    // IsLastLevel has just found this entry, so next is dereferenced below without a test.
    auto next = EntryOf(level + 1);

    if (_stockService)
        for (const auto& prize : entry->Bonuses)
            if (prize) _stockService->Add(prize);
    // Fired after the prizes are added, so listeners find them in the stock.
    if (_messageBus) _messageBus->Fire(Messages::UpdateStockMessage{});

    // With 250 experience and a requirement of 100, 150 carry over; if the next level needs 120,
    // the following pass leaves 30.
    _userServiceModel->Level().SetValue(level + 1);
    // Listeners learn of the carried-over experience from LevelUpdatedMessage.
    _userServiceModel->Experience().SetValueSilently(xp - need);
    if (_saveService) engine::Tasks::run(_saveService->Save(Core::Saves::GameSaveType::User));
    if (_messageBus) {
        Messages::LevelUpdatedMessage updated;
        updated.NextLevelExp = Requirement(*next);
        _messageBus->Fire(updated);
    }
    return true;
}

}  // namespace Blendora::Game::Services
