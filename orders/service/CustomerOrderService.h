#pragma once
// The customers' orders on the board: at most MaxActiveOrders (3), in queue order (index 0 is
// the customer at the front). Orders are drawn from the day's seeded stream, so every player
// starts each UTC day from the same orders; the draw order below is part of the game.
// After every board change the service counts the matching board elements one frame later;
// an order whose items are all on the board can be delivered: its elements leave the board,
// the player is paid gold and experience, and a replacement is drawn 3 s later.
//
// Generations run one at a time and recheck the cap, so overlapping requests (start-up fill,
// replacements, a refresh) never push the list past the cap; one asked for before start-up
// built the generator is refused. Board services are looked up in the container at use, so
// nothing dangles when the board's root clears it. Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/config/elements/ElementConfig.h"
#include "core/messages/IMessageBus.h"
#include "core/services/GameSaveType.h"
#include "core/utils/Event.h"
#include "engine/scene/Component.h"
#include "engine/tasks/Task.h"
#include "orders/model/CustomerOrderData.h"
#include "orders/model/CustomerOrderPoolConfig.h"
#include "orders/model/SnapshotOrdersData.h"
#include "orders/random/SeededOrderPRNG.h"

namespace Blendora::Game::Messages {
struct LoadedGameMessage;
struct CreateElementMessage;
struct RemoveElementMessage;
struct MergeElementsMessage;
}  // namespace Blendora::Game::Messages

namespace Drevikon::Orders {

class CustomerOrderService final : public engine::Component {
public:
    using ElementConfigPtr = Blendora::Core::Configs::Elements::ElementConfigPtr;
    static constexpr int FillAttemptBudget = 15;
    static constexpr const char* OrderPoolResource = "Configs/Orders/CustomerOrderPoolConfig";

    // The live service, or null.
    static CustomerOrderService* Instance();
    // What a paid order plays (the shell binds its sounds here; the orders know no screens).
    // None: silent. For the whole process.
    static void SetDeliveryFeedback(std::function<void(const CustomerOrderData&)> feedback);

    const std::vector<CustomerOrderPtr>& ActiveOrders() const { return _activeOrders; }
    int MaxActiveOrders() const { return _maxActiveOrders; }
    bool IsInitialized() const { return _isInitialized; }

    // Delivers an active order whose items are all on the board. The order is taken by value:
    // a caller may pass an element of ActiveOrders, which the delivery removes.
    bool TryFulfillOrder(CustomerOrderPtr order);
    // Pays an active order without taking anything from the board (developer cheat).
    bool ForceFulfillOrder(CustomerOrderPtr order);
    engine::Task<> RefreshAllOrdersAsync();
    engine::Task<> GenerateAndAddOrderAsync();
    std::vector<ElementConfigPtr> GetEligibleOrderRecipes() const;
    static int GetItemTier(const ElementConfigPtr& element);
    void RecalculateAllOrders();

    Core::Saves::SnapshotOrdersData GetActiveOrdersSnapshot() const;
    void ApplyOrdersSnapshot(const Core::Saves::SnapshotOrdersData* data);

    // Settings (the scene's; null lists become empty ones).
    void SetBuildingRecipePools(std::vector<BuildingRecipePool> pools) { _buildingRecipePools = std::move(pools); }
    void SetAllowedOrderRecipes(std::vector<ElementConfigPtr> recipes) { _allowedOrderRecipes = std::move(recipes); }
    void SetOrderPoolConfig(std::shared_ptr<const CustomerOrderPoolConfig> config) { _orderPoolConfig = std::move(config); }
    // The content file read at start-up when no recipes are set; empty reads none.
    void SetOrderPoolResource(std::string path) { _orderPoolResource = std::move(path); }
    void SetMaxActiveOrders(int max) { _maxActiveOrders = max; }
    void SetReplacementCooldownSeconds(float seconds) { _replacementCooldownSeconds = seconds; }
    void LoadInitialRecipes() const;

    // The day's generator; null before start-up.
    SeededOrderPRNG* Generator() const { return _prng.get(); }
    // This session's part of restored order ids.
    const std::string& SessionTag() const { return _sessionTag; }

    Blendora::Core::Utils::Event<CustomerOrderPtr> OnOrderAdded;
    Blendora::Core::Utils::Event<CustomerOrderPtr> OnOrderFulfilled;
    Blendora::Core::Utils::Event<CustomerOrderPtr> OnOrderUpdated;
    Blendora::Core::Utils::Event<> OnActiveOrdersChanged;

protected:
    void awake() override;
    void start() override;
    void onDestroy() override;

private:
    engine::Task<> startUp();
    engine::Task<> fill(int budget);
    engine::Task<> replacementRoutine(float delaySeconds);
    engine::Task<> recountNextFrame();
    void onBoardMessage();
    void onLoaded(const Blendora::Game::Messages::LoadedGameMessage&) { onBoardMessage(); }
    void onCreate(const Blendora::Game::Messages::CreateElementMessage&) { onBoardMessage(); }
    void onRemove(const Blendora::Game::Messages::RemoveElementMessage&) { onBoardMessage(); }
    void onMerge(const Blendora::Game::Messages::MergeElementsMessage&) { onBoardMessage(); }
    void loadRecipeContent();
    void pay(const CustomerOrderData& order, Blendora::Core::Saves::GameSaveType saveType);
    bool isActive(const CustomerOrderPtr& order) const;
    void removeActive(const CustomerOrderPtr& order);
    Blendora::Core::Messages::IMessageBus* bus() const;

    // Settings:
    int _maxActiveOrders = 3;
    float _replacementCooldownSeconds = 3.0f;
    std::shared_ptr<const CustomerOrderPoolConfig> _orderPoolConfig;
    std::vector<ElementConfigPtr> _allowedOrderRecipes;
    std::vector<BuildingRecipePool> _buildingRecipePools;
    std::string _orderPoolResource = OrderPoolResource;
    // Not saved here (the cloud snapshot carries the orders through the snapshot calls):
    std::vector<CustomerOrderPtr> _activeOrders;
    std::shared_ptr<SeededOrderPRNG> _prng;
    std::shared_ptr<bool> _generating = std::make_shared<bool>(false);
    Blendora::Core::Messages::IMessageBus* _subscribedBus = nullptr;
    std::string _sessionTag;
    bool _isInitialized = false;
};

}  // namespace Drevikon::Orders
