// MorbleInventoryService: the Vozerud gathered from the backend and the wallet, the first page
// at once and the rest streamed in the background.
#include "engine/tasks/Tasks.h"
#include "roster/services/MorbleInventoryService.h"

#include <limits>

#include "engine/backend/BackendClient.h"
#include "engine/log/Log.h"
#include "engine/tasks/Awaiters.h"
#include "engine/text/NumberFormat.h"
#include "roster/graphql/StarterRoster.h"
#include "roster/labour/LaborShiftService.h"
#include "roster/services/HalvaneGraphQLClient.h"
#include "roster/services/UnlockedVozerudReply.h"

namespace Drevikon::Vozerud::Services {

using Model::MorbleModelPtr;
using Model::OrdinalIgnoreCase;

namespace {

// The starter map of a gather: ids ignoring case, first-insertion order, a later equal id
// replacing the value in place.
class StarterMap {
public:
    // A later equal id keeps the first one's place: after "starter-a" and "starter-b", a put of
    // "STARTER-A" replaces entry 0 and the size stays 2. Null records and empty ids are ignored.
    void put(const MorbleModelPtr& morble) {
        if (!morble || morble->id.empty()) return;
        if (auto it = _index.find(morble->id); it != _index.end()) _values[it->second] = morble;
        else {
            _index.emplace(morble->id, _values.size());
            _values.push_back(morble);
        }
    }
    bool contains(std::string_view id) const { return _index.contains(id); }
    const std::vector<MorbleModelPtr>& values() const { return _values; }

private:
    std::vector<MorbleModelPtr> _values;
    std::unordered_map<std::string, size_t, OrdinalIgnoreCase::Hash, OrdinalIgnoreCase> _index;
};

}  // namespace

// Gathers in stages: built-in starters, backend unlocks, the first wallet page, then critical
// records by id. Nothing reaches the collection until these stages are over, so a gather overtaken
// by a newer one can be dropped whole.
engine::Task<> MorbleInventoryService::RefreshVozerudFromCloudAsync() {
    // Taken before the first co_await, so the numbers follow the order in which gathers began, not
    // the order in which they end.
    const uint64_t generation = ++_gathersStarted;
    engine::Log::info("<color=cyan>[MorbleInventoryService]</color> Refreshing Vozerud from cloud...");
    const StageCoin coin = [random = _random] { return random ? random->Range(0, 2) : 0; };

    StarterMap starters;
    // These go in first, so an unlocked record with the same id replaces the built-in one and, if
    // the backend is absent or fails, the starters remain.
    for (const auto& morble : HalvaneGraphQLClient::GetFallbackStarterVozerud()) starters.put(morble);

    const AccountLink& account = Account();
    if (engine::backend::BackendClient* backend = account.signedInBackend ? account.signedInBackend() : nullptr) {
        auto reply = co_await backend->rpc("get_player_unlocked_vozerud");
        if (!reply.ok()) {
            engine::Log::warning("[MorbleInventoryService] Error fetching unlocked Vozerud from Supabase RPC: " +
                                 reply.error.message + ". Using fallback starters.");
        } else if (!reply.content.empty()) {
            const auto unlocked = ParseUnlockedVozerudReply(reply.content, coin);
            // Merged before the failure is looked at: records the parser did return are kept even
            // when it also reports a problem.
            for (const auto& morble : unlocked.vozerud) starters.put(morble);
            if (unlocked.failure)
                engine::Log::warning("[MorbleInventoryService] Error fetching unlocked Vozerud from Supabase RPC: " +
                                     *unlocked.failure + ". Using fallback starters.");
            else if (unlocked.elementCount > 0)
                engine::Log::info(engine::formatString(
                    "<color=#70FF70>[MorbleInventoryService] Unlocked Vozerud hydrated from Supabase. Total unlocked: {0}</color>",
                    unlocked.elementCount));
        }
    }

    // Favourite, equipped and working Vozerud must be there at once, wherever the wallet lists them.
    std::vector<std::string> critical;
    std::unordered_map<std::string, bool, OrdinalIgnoreCase::Hash, OrdinalIgnoreCase> seen;
    // Takes each id once, at its first mention: a favourite that also has a loadout and a running
    // shift is listed once. Starter ids are left out because they are not asked from the wallet
    // API.
    const auto addCritical = [&](const std::string& id) {
        if (id.empty() || OrdinalIgnoreCase::startsWith(id, "starter-") || seen.contains(id)) return;
        seen.emplace(id, true);
        critical.push_back(id);
    };
    for (const auto& id : _favoriteIds) addCritical(id);
    for (const auto& [id, loadout] : _loadouts.AllLoadouts()) addCritical(id);
    if (auto* labour = Labor::LaborShiftService::Instance())
        for (const auto* shift : labour->GetAllActiveShifts()) addCritical(shift->morbleId);

    const std::string address = account.kavrinAddress ? account.kavrinAddress() : std::string();
    std::vector<MorbleModelPtr> wallet;
    int32_t total = 0;
    // Where the background stream starts: after the first page when it was read, else at 0 so
    // that its Vozerud are not missing until the next gather.
    int32_t streamFrom = FirstPageSize;
    // HasInstance is asked first because Instance() would create the client. It is tested again
    // after later waits, since the client can go while a reply is pending.
    const bool walletKnown = !address.empty() && HalvaneGraphQLClient::HasInstance();
    if (walletKnown) {
        auto page = co_await HalvaneGraphQLClient::Instance().FetchVozerudPageAsync(address, 0, FirstPageSize);
        if (page.failure) {
            engine::Log::warning("[MorbleInventoryService] Error fetching initial wallet page: " + *page.failure);
            streamFrom = 0;
            total = std::numeric_limits<int32_t>::max();  // unknown: the stream ends at a short page
        } else {
            wallet = page.vozerud;
            total = page.total;
            // Nothing was read, so no wallet position has been covered yet. A page whose records
            // were all skipped did cover its positions, and the stream goes on after it.
            if (page.vozerud.empty() && page.skipped == 0) streamFrom = 0;
        }
        std::vector<std::string> missing;
        std::unordered_map<std::string, bool, OrdinalIgnoreCase::Hash, OrdinalIgnoreCase> inWallet;
        for (const auto& morble : wallet)
            if (morble) inWallet.emplace(morble->id, true);
        // Starters are checked too, as a backend unlock may have an id without the "starter-"
        // prefix and then needs no wallet query.
        for (const auto& id : critical)
            if (!inWallet.contains(id) && !starters.contains(id)) missing.push_back(id);
        if (!missing.empty() && HalvaneGraphQLClient::HasInstance()) {
            engine::Log::info(engine::formatString(
                "<color=yellow>[MorbleInventoryService] Fetching {0} critical Vozerud missing from initial buffer...</color>",
                static_cast<int64_t>(missing.size())));
            auto batch = co_await HalvaneGraphQLClient::Instance().FetchVozerudByIdsAsync(missing, CriticalBatchSize);
            // Failure and records are handled apart because one failed batch does not discard what
            // the others brought.
            if (batch.failure) engine::Log::warning("[MorbleInventoryService] Error fetching critical missing Vozerud: " + *batch.failure);
            if (!batch.vozerud.empty()) {
                wallet.insert(wallet.end(), batch.vozerud.begin(), batch.vozerud.end());
                engine::Log::info(engine::formatString(
                    "<color=#70FF70>[MorbleInventoryService] Successfully hydrated {0} critical Vozerud via GraphQL batch aliases.</color>",
                    static_cast<int64_t>(batch.vozerud.size())));
            }
        }
    }

    // With gathers 1 and 2 running, if 2 ends first it sets _gatherApplied to 2 and 1 is dropped;
    // if 1 ends first it is applied and 2 then replaces it. No co_await follows in this method, so
    // it does not yield to another gather halfway through applying.
    if (generation < _gatherApplied) {
        engine::Log::info("[MorbleInventoryService] A newer roster gather already finished; this one is dropped.");
        co_return;
    }
    _gatherApplied = generation;
    _morbleCollection->InitializeCollection(&starters.values(), &wallet);
    RefillFromCollection();
    ApplyPotionLevels();
    OnFavoritesChanged.raise();
    OnMorbleUpdated.raise(nullptr);
    engine::Log::info(engine::formatString(
        "<color=green>[MorbleInventoryService]</color> Fast boot completed. Ready Vozerud: {0} (Wallet Total: {1})",
        static_cast<int64_t>(_allVozerud.size()), total == std::numeric_limits<int32_t>::max() ? 0 : total));
    // An unknown total is the largest int32_t, so a failed first page leads here too. With 60 of
    // 250 records in hand the stream starts; with 40 of 40 it does not.
    if (walletKnown && static_cast<int64_t>(wallet.size()) < total && HalvaneGraphQLClient::HasInstance())
        StreamRemainingVozerudInBackground(address, streamFrom, total);
}

void MorbleInventoryService::StreamRemainingVozerudInBackground(std::string address, int32_t startFrom, int32_t total) {
    // Cancelled before the new one starts, so that two streams of this service do not add pages
    // side by side.
    _stream.cancel();
    _stream = engine::Tasks::run(StreamRemainingVozerudRoutineAsync(std::move(address), startFrom, total), handle());
}

engine::Task<> MorbleInventoryService::StreamRemainingVozerudRoutineAsync(std::string address, int32_t from, int32_t total) {
    const bool totalKnown = total != std::numeric_limits<int32_t>::max();
    engine::Log::info(engine::formatString(
        "<color=cyan>[MorbleInventoryService] Background streaming started for {0}. Remaining: {1} Vozerud...</color>",
        address, totalKnown ? static_cast<int64_t>(total) - from : int64_t{0}));
    constexpr int32_t size = FirstPageSize;
    // Ends at the known total, at a failed, empty or short page, or when the client is gone. With
    // an unknown total the loop condition does not stop it in practice and the other exits do.
    while (from < total) {
        co_await engine::delay(0.5f);
        if (!HalvaneGraphQLClient::HasInstance()) break;
        auto page = co_await HalvaneGraphQLClient::Instance().FetchVozerudPageAsync(address, from, size);
        if (page.failure) {
            engine::Log::warning(engine::formatString("[MorbleInventoryService] Background streaming page error at from={0}: {1}",
                                                      from, *page.failure));
            // The stream gives up without a retry; the pages added earlier stay.
            break;
        }
        // Positions are the wallet's: a record the client skipped as unreadable still counts.
        const int32_t read = static_cast<int32_t>(page.vozerud.size()) + page.skipped;
        if (read == 0) break;
        _morbleCollection->AddOrUpdateVozerud(&page.vozerud);
        RefillFromCollection();
        ApplyPotionLevels();
        // At from 100, 20 usable and 3 skipped records move on to 123; adding only the 20 would
        // read three positions again.
        from += read;
        OnMorbleUpdated.raise(nullptr);
        if (read < size) break;
    }
    engine::Log::info(engine::formatString(
        "<color=#70FF70>[MorbleInventoryService] Background streaming completed. Final active Vozerud: {0}</color>",
        static_cast<int64_t>(_allVozerud.size())));
}

}  // namespace Drevikon::Vozerud::Services
