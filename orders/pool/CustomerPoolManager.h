#pragma once
// The customers of the orders: released Morbles loaded from the backend once per start of the
// order service, else the shipped roster resource, else five built-in customers. Each order's
// customer is drawn with the order service's seeded generator; now and then one of the
// player's own released Morbles comes instead, with a chance that grows with how many the
// player released and with a pity counter (saved with the orders).
//
// The generator draws are part of the order stream: one NextFloat per order (the own-creature
// roll), then none (the player's own came) or the plain draw's 0 to 6 NextInt.
//
// The backend client lives above the orders: the account binds a source for it. Without a
// client the roster stays empty (every customer is the guest) unless the session is the
// developer sandbox, which uses the resource and the built-ins. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/tasks/Task.h"
#include "orders/model/CustomerModel.h"
#include "orders/random/SeededOrderPRNG.h"

namespace engine::backend {
class BackendClient;
}

namespace Drevikon::Orders {

class CustomerPoolManager {
public:
    static constexpr int MaxRecentlyServedHistory = 100;
    static constexpr int ReleasedLimit = 50;
    static constexpr std::int64_t GuestId = 999999;
    static constexpr const char* InitialPoolResource = "Configs/Data/InitialReleasedVozerudPool";

    // Created on first use; lives for the process.
    static CustomerPoolManager& Instance();

    // Where the backend client comes from (the account binds it); none gives no client.
    using ClientSource = std::function<engine::backend::BackendClient*()>;
    static void SetClientSource(ClientSource source);
    // The developer sandbox loads the resource and the built-ins without a client.
    static void SetSandboxSession(bool sandbox);

    // Adds the exclusions, loads the roster and rebuilds the active pool.
    engine::Task<> InitializeAsync(std::vector<std::int64_t> excludedIds = {});
    engine::Task<> LoadPoolFromSupabaseAsync();
    // Lower-cases the wallet and asks the backend how many of the player's Morbles are released.
    engine::Task<> InitializePlayerWalletAsync(std::string wallet);

    // The customer of the next order; never null.
    engine::Task<std::shared_ptr<CustomerModel>> GetNextCustomerAsync(std::shared_ptr<SeededOrderPRNG> generator);
    // The plain draw from the active pool; the guest when it is empty. Never null.
    std::shared_ptr<CustomerModel> GetNextCustomer(SeededOrderPRNG& generator);

    void RegisterServed(std::int64_t id);
    void RebuildActivePool();
    void ExcludePlayerVozerud(const std::vector<std::int64_t>& ids);

    // Percent.
    float BaseProbability() const;
    float CurrentProbability() const;

    int PityCounter = 0;
    int PlayerReleasedCount = 0;
    std::string PlayerWallet;
    bool IsLoaded = false;
    int TotalAvailableCount() const { return static_cast<int>(_activePool.size()); }
    const std::vector<CustomerModel>& AllCustomers() const { return _allCustomers; }
    bool WasServedRecently(std::int64_t id) const { return _recentlyServedMorbleIds.contains(id); }
    size_t RecentlyServedCount() const { return _recentlyServedMorbleIds.size(); }

    static std::vector<CustomerModel> BuiltInCustomers();
    static std::shared_ptr<CustomerModel> MakeGuest();

    // Back to a fresh pool (tests and a new process-like start).
    void ResetForTests();

private:
    engine::backend::BackendClient* client() const;

    // Not saved (the pity counter travels in the orders snapshot):
    std::vector<CustomerModel> _allCustomers;
    std::vector<CustomerModel> _activePool;
    std::unordered_set<std::int64_t> _playerExcludedMorbleIds;
    std::unordered_set<std::int64_t> _recentlyServedMorbleIds;
};

}  // namespace Drevikon::Orders
