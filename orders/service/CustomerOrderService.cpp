/*
 * Keeps the list of active customer orders: it draws them, counts the board for them, pays them
 * out, replaces them, and saves and restores them. Start-up seeds the day's generator, waits for
 * the pool and the board, subscribes to board messages and fills the list. From then on board
 * messages lead to recounts, and a delivery removes an order and starts a timed replacement.
 * Generation is a coroutine that can pause, so list limits are checked again after waits. Counts
 * live in the orders' requirements and are refreshed from the board, while rewards are fixed when
 * an order is made.
 */
#include "orders/service/CustomerOrderService.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <random>
#include <unordered_map>

#include "board/field/FieldLogicModel.h"
#include "board/messages/CreateElementMessage.h"
#include "board/messages/LevelUpMessage.h"
#include "board/messages/LoadedGameMessage.h"
#include "board/messages/MergeElementsMessage.h"
#include "board/messages/RemoveElementMessage.h"
#include "board/services/user/UserServiceModel.h"
#include "core/di/DiContainer.h"
#include "core/field/IConfigParameters.h"
#include "core/field/IInfoParameters.h"
#include "core/services/IBuildingLevelsService.h"
#include "core/services/IConfigsService.h"
#include "core/services/IGameSaveService.h"
#include "core/services/IUserProgressService.h"
#include "engine/globals/GlobalResets.h"
#include "engine/log/Log.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/tasks/Awaiters.h"
#include "engine/tasks/Tasks.h"
#include "engine/text/AsciiCase.h"
#include "engine/time/Time.h"
#include "orders/pool/CustomerPoolManager.h"
#include "orders/service/OrderRewards.h"
#include "roster/state/GameStateDirtyMarker.h"

namespace Drevikon::Orders {

using Blendora::Core::FieldElements::GridPoint;
using Blendora::Core::Messages::IMessageBus;
using Blendora::Core::Saves::GameSaveType;
using Blendora::Game::Field::FieldLogicModel;
using Blendora::Game::Services::ProtectedBindableInt;
using Blendora::Game::Services::UserServiceModel;
using Blendora::SimpleDI::DiContainer;
namespace Messages = Blendora::Game::Messages;

namespace {

// A single slot for the live service, held in a function so it is initialised on first use. It
// owns nothing; awake fills it and onDestroy clears it.
CustomerOrderService*& liveInstance() {
    static CustomerOrderService* instance = nullptr;
    return instance;
}

// Shared by the whole process and not by one service, so a callback set once survives scene loads
// until it is replaced or reset.
std::function<void(const CustomerOrderData&)>& deliveryFeedback() {
    static std::function<void(const CustomerOrderData&)> feedback;
    return feedback;
}

// Board elements that orders may count and consume: with a kind, not locked.
const Blendora::Core::Configs::Elements::ElementConfig* countableKind(const FieldLogicModel::FieldElementPtr& element) {
    if (!element) return nullptr;
    const auto& config = element->ConfigParameters();
    if (!config || !config->ElementConfig()) return nullptr;
    const auto& info = element->InfoParameters();
    // An element without info parameters counts as not locked.
    if (info && info->IsBlocked()) return nullptr;
    return config->ElementConfig().get();
}

std::string newSessionTag() {
    std::random_device device;
    // Eight hex digits and the terminator.
    char text[9];
    std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(device()));
    return text;
}

int saturatedInt(std::int64_t value) { return ProtectedBindableInt::Clamp(value); }

// The id part of a name such as "Morble #42": the text after the first '#', up to any next one.
std::int64_t idFromName(const std::string& name) {
    const auto hash = name.find('#');
    if (hash == std::string::npos) return 0;
    std::string part = name.substr(hash + 1);
    // "A # 7 #9" is cut to " 7 " here, trimmed below and read as 7.
    if (const auto next = part.find('#'); next != std::string::npos) part.resize(next);
    const auto first = part.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return 0;
    part = part.substr(first, part.find_last_not_of(" \t\r\n") - first + 1);
    try {
        size_t used = 0;
        const long long value = std::stoll(part, &used);
        // The whole part must be a number: for "#12b" stoll stops after two of three characters,
        // so the result is 0, which stands for no id.
        return used == part.size() && value > 0 ? value : 0;
    } catch (...) {
        // stoll throws when there are no digits or the value does not fit; both mean no id.
        return 0;
    }
}

}  // namespace

CustomerOrderService* CustomerOrderService::Instance() {
    auto* instance = liveInstance();
    // The slot may still point to a service already marked destroyed, which callers must not get.
    return instance && !instance->destroyed() ? instance : nullptr;
}

void CustomerOrderService::awake() {
    // The first service wins: a later one destroys its own game object and leaves the slot alone.
    if (Instance() && Instance() != this) {
        gameObject().destroy();
        return;
    }
    liveInstance() = this;
    _sessionTag = newSessionTag();
}

void CustomerOrderService::start() {
    // A duplicate turned away in awake may still get here; it must not subscribe or draw orders of
    // its own.
    if (liveInstance() != this) return;
    engine::Tasks::run(startUp(), handle());
}

void CustomerOrderService::onDestroy() {
    // The stored pointer is only compared until it matches the container's current bus. If that
    // bus was replaced or removed, the old one may be gone and must not be called.
    if (_subscribedBus && DiContainer::TryGet<IMessageBus>() == _subscribedBus) {
        _subscribedBus->RemoveListener(this, &CustomerOrderService::onLoaded);
        _subscribedBus->RemoveListener(this, &CustomerOrderService::onCreate);
        _subscribedBus->RemoveListener(this, &CustomerOrderService::onRemove);
        _subscribedBus->RemoveListener(this, &CustomerOrderService::onMerge);
    }
    _subscribedBus = nullptr;
    // A duplicate being destroyed must not clear the slot of the service that is still live.
    if (liveInstance() == this) liveInstance() = nullptr;
}

void CustomerOrderService::SetDeliveryFeedback(std::function<void(const CustomerOrderData&)> feedback) {
    deliveryFeedback() = std::move(feedback);
}

IMessageBus* CustomerOrderService::bus() const { return DiContainer::TryGet<IMessageBus>(); }

// Only reports the empty list and loads nothing; GetEligibleOrderRecipes then has to rely on its
// other sources.
void CustomerOrderService::LoadInitialRecipes() const {
    engine::Log::error(
        "[CustomerOrderService] 'allowedOrderRecipes' esta vacia. Debe poblarse desde el Inspector con las recetas "
        "permitidas; sin ellas no se generan pedidos.");
}

void CustomerOrderService::loadRecipeContent() {
    // Recipes already set on the service take precedence over the resource, and a loaded config is
    // not read twice. The early returns below leave both fields unset, so a later call can try
    // again.
    if (_orderPoolResource.empty() || !_allowedOrderRecipes.empty() || _orderPoolConfig) return;
    auto* configs = DiContainer::TryGet<Blendora::Core::Services::IConfigsService>();
    if (!configs) return;
    const auto text = engine::Resources::loadText(_orderPoolResource);
    if (!text) return;
    auto config = ReadCustomerOrderPoolConfig(*text, [configs](std::string_view id) { return configs->GetConfig(id); });
    if (!config) return;
    // Copied out before the config is moved from on the next line.
    _allowedOrderRecipes = config->AllowedOrderRecipes;
    _orderPoolConfig = std::make_shared<const CustomerOrderPoolConfig>(std::move(*config));
}

engine::Task<> CustomerOrderService::startUp() {
    // Made before the first wait, because generating an order gives up when there is no generator.
    // Seeding with the day and nonce 0 gives the same starting state all day.
    _prng = std::make_shared<SeededOrderPRNG>(SeededOrderPRNG::DailySeed(engine::Time::utcUnixMilliseconds()), 0u);
    auto poolStart = CustomerPoolManager::Instance().InitializeAsync({});
    co_await std::move(poolStart);
    // Awaitables are named locals: g++ 12 destroys an awaited temporary's captures twice.
    auto boardReady = engine::waitUntil([] { return DiContainer::Has<FieldLogicModel>() && DiContainer::Has<IMessageBus>(); });
    co_await boardReady;
    // Subscribed before the list is filled, so board changes during the waits below already lead
    // to recounts. The bus is remembered for onDestroy.
    if (auto* messages = bus()) {
        messages->AddListener(this, &CustomerOrderService::onLoaded);
        messages->AddListener(this, &CustomerOrderService::onCreate);
        messages->AddListener(this, &CustomerOrderService::onRemove);
        messages->AddListener(this, &CustomerOrderService::onMerge);
        _subscribedBus = messages;
    }
    // The shipped recipes name element kinds by id: they are read once the board's configs are.
    if (_allowedOrderRecipes.empty() && !_orderPoolConfig && !_orderPoolResource.empty()) {
        auto configsLoaded = engine::waitUntil([] {
            auto* configs = DiContainer::TryGet<Blendora::Core::Services::IConfigsService>();
            return configs && configs->LevelConfig() != nullptr;
        });
        co_await configsLoaded;
        loadRecipeContent();
    }
    if (_allowedOrderRecipes.empty() && !_orderPoolConfig) LoadInitialRecipes();
    // Orders restored from a snapshot during the waits above count toward the limit, so this only
    // tops the list up.
    auto filling = fill(FillAttemptBudget);
    co_await std::move(filling);
    // Generating an order does not look at the board, so the new orders get their current counts
    // here.
    RecalculateAllOrders();
    _isInitialized = true;
    engine::Log::info("[CustomerOrderService] Initialized with " + std::to_string(_activeOrders.size()) +
                      " active customer orders.");
}

// Adds orders until the list is full, the recipes run out or the budget is spent. The budget is
// needed because a generation can end without adding an order, and the size check alone could then
// loop forever.
engine::Task<> CustomerOrderService::fill(int budget) {
    int attempts = 0;
    while (static_cast<int>(_activeOrders.size()) < _maxActiveOrders && attempts < budget &&
           !GetEligibleOrderRecipes().empty()) {
        ++attempts;
        auto generation = GenerateAndAddOrderAsync();
        co_await std::move(generation);
    }
}

// Tries three sources and returns the first that yields a recipe: pools of built buildings, then
// the allowed list, then a filter over the board's configs. The service's own pools hide those of
// the loaded config, even when none of their buildings is built.
std::vector<CustomerOrderService::ElementConfigPtr> CustomerOrderService::GetEligibleOrderRecipes() const {
    std::vector<ElementConfigPtr> result;
    const std::vector<BuildingRecipePool>* pools = nullptr;
    if (!_buildingRecipePools.empty())
        pools = &_buildingRecipePools;
    else if (_orderPoolConfig && !_orderPoolConfig->BuildingPools.empty())
        pools = &_orderPoolConfig->BuildingPools;
    if (pools) {
        const auto* buildings = DiContainer::TryGet<Blendora::Core::Services::IBuildingLevelsService>();
        for (const auto& pool : *pools) {
            if (pool.buildingId.empty()) continue;
            // A level above 0 means built. Without a levels service, only pools whose id contains
            // "Restaurant" count as built.
            const bool built = buildings ? buildings->GetBuildingLevel(pool.buildingId) > 0
                                         : pool.buildingId.find("Restaurant") != std::string::npos;
            if (!built) continue;
            // A recipe shared by two built pools is listed once, so it does not become twice as
            // likely to be drawn.
            for (const auto& recipe : pool.recipes)
                if (recipe && std::find(result.begin(), result.end(), recipe) == result.end()) result.push_back(recipe);
        }
    }
    if (!result.empty()) return result;
    for (const auto& recipe : _allowedOrderRecipes)
        if (recipe) result.push_back(recipe);
    if (!result.empty()) return result;
    // Last resort: regular, non-consumable kinds whose asset name starts with 01_, 02_ or 03_, in
    // either letter case.
    if (auto* configs = DiContainer::TryGet<Blendora::Core::Services::IConfigsService>()) {
        result = configs->GetConfigs([](const Blendora::Core::Configs::Elements::ElementConfig& c) {
            if (c.Type != Blendora::Core::Configs::Types::ElementType::Regular || c.CommonSettings.IsConsumable) return false;
            const std::string name = engine::asciiLower(c.AssetName);
            return name.starts_with("01_") || name.starts_with("02_") || name.starts_with("03_");
        });
    }
    return result;
}

int CustomerOrderService::GetItemTier(const ElementConfigPtr& element) {
    return element ? OrderRewards::TierFromAssetName(element->AssetName) : 1;
}

// Draws one order and appends it, or ends quietly when the list is full or nothing can be asked
// for. The draws run in a fixed sequence: customer, roll, first item, then perhaps a second item.
// Changing that sequence changes the day's orders for everyone.
engine::Task<> CustomerOrderService::GenerateAndAddOrderAsync() {
    if (!_prng) {
        engine::Log::warning("[CustomerOrderService] An order was asked for before start-up; none is drawn.");
        co_return;
    }
    // One generation at a time: a second one waits, then sees the list the first one left.
    const std::shared_ptr<bool> generating = _generating;
    auto turn = engine::waitUntil([generating] { return !*generating; });
    co_await turn;
    *generating = true;
    // Clears the flag on each way out below, early returns and exceptions included; otherwise
    // later generations would wait forever.
    struct Release {
        std::shared_ptr<bool> flag;
        ~Release() { *flag = false; }
    } release{generating};

    if (static_cast<int>(_activeOrders.size()) >= _maxActiveOrders) co_return;
    const auto eligible = GetEligibleOrderRecipes();
    if (eligible.empty()) co_return;
    auto customerDraw = CustomerPoolManager::Instance().GetNextCustomerAsync(_prng);
    std::shared_ptr<CustomerModel> customer = co_await std::move(customerDraw);
    // The counter is read after the customer draw, so the id depends on how many draws that took.
    // From a fresh seed it stands at 2; three draws and customer 42 would give "ord_5_42".
    const std::string orderId = "ord_" + std::to_string(_prng->ActionNonce) + "_" + std::to_string(customer->MorbleId);
    // Drawn ahead of the items, so it uses one draw whether or not a second item follows.
    const float roll = _prng->NextFloat();
    std::vector<CustomerOrderItemRequirement> requirements;
    int gold = 0;
    int experience = 0;
    const auto drawItem = [&] {
        auto item = _prng->NextElement(eligible);
        if (!item) return;
        // The same kind drawn twice stays one requirement with a count of 1 and adds no reward,
        // though the draw is spent.
        for (const auto& r : requirements)
            if (r.RequiredElement->Id() == item->Id()) return;
        requirements.emplace_back(item, 1);
        const int tier = GetItemTier(item);
        gold += OrderRewards::GoldForTier(tier);
        experience += OrderRewards::ExperienceForTier(tier);
    };
    drawItem();
    // About one order in four tries for a second item: a roll of 0.2 does, 0.25 does not.
    if (roll < 0.25f) drawItem();
    if (requirements.empty()) co_return;
    // The customer draw may have waited on the backend: the list may have filled meanwhile.
    if (static_cast<int>(_activeOrders.size()) >= _maxActiveOrders) co_return;
    auto order = std::make_shared<CustomerOrderData>(orderId, std::move(customer), std::move(requirements), gold, experience,
                                                     CustomerOrderCurrencyType::Gold, static_cast<float>(engine::Time::time()));
    // Added before the events are raised, so listeners already find the order in the list.
    _activeOrders.push_back(order);
    OnOrderAdded.raise(order);
    OnActiveOrdersChanged.raise();
    Vozerud::GameStateDirtyMarker::MarkDirty();
}

// Puts the recount off by a frame, so the board is read after the message has been dealt with and
// not in the middle of it. Each message starts its own recount.
void CustomerOrderService::onBoardMessage() { engine::Tasks::run(recountNextFrame(), handle()); }

engine::Task<> CustomerOrderService::recountNextFrame() {
    co_await engine::nextFrame();
    RecalculateAllOrders();
}

// Sets each requirement's current count to the number of matching unlocked elements. Nothing is
// reserved: with one such element and two orders asking for it, both show 1, and after one is
// delivered the next recount drops the other to 0.
void CustomerOrderService::RecalculateAllOrders() {
    auto* board = DiContainer::TryGet<FieldLogicModel>();
    if (!board) return;
    // Grouped by pointer first, so ids are looked up once per kind and not once per element.
    std::unordered_map<const Blendora::Core::Configs::Elements::ElementConfig*, int> byKind;
    for (const auto& [point, element] : board->FieldElements)
        if (const auto* kind = countableKind(element)) ++byKind[kind];
    // Kinds are counted by id: two assets with one id count together.
    std::unordered_map<std::string, int> counts;
    for (const auto& [kind, n] : byKind) counts[kind->Id()] += n;
    bool changed = false;
    const auto orders = _activeOrders;  // a listener may deliver an order while we walk
    for (const auto& order : orders) {
        for (auto& requirement : order->Requirements) {
            if (!requirement.RequiredElement) continue;
            const auto it = counts.find(requirement.RequiredElement->Id());
            const int now = it == counts.end() ? 0 : it->second;
            if (now != requirement.CurrentCount) changed = true;
            requirement.CurrentCount = now;
        }
        // Raised for each order even if its counts stayed the same; the list-wide event below
        // needs a real change.
        OnOrderUpdated.raise(order);
    }
    if (changed) OnActiveOrdersChanged.raise();
}

bool CustomerOrderService::isActive(const CustomerOrderPtr& order) const {
    return std::find(_activeOrders.begin(), _activeOrders.end(), order) != _activeOrders.end();
}

void CustomerOrderService::removeActive(const CustomerOrderPtr& order) {
    _activeOrders.erase(std::remove(_activeOrders.begin(), _activeOrders.end(), order), _activeOrders.end());
}

// Credits the rewards, then gives feedback, checks for a level-up and saves. The order matters:
// CanLevelUp has to see the new experience, and the save has to hold the new balances.
void CustomerOrderService::pay(const CustomerOrderData& order, GameSaveType saveType) {
    auto* user = DiContainer::TryGet<UserServiceModel>();
    if (!user) return;
    // Added in 64 bits and clamped, so a balance near the limit stops there instead of wrapping
    // around.
    user->SoftCurrency().SetValue(saturatedInt(std::int64_t{user->SoftCurrency().Value()} + order.RewardGold));
    user->Experience().SetValue(saturatedInt(std::int64_t{user->Experience().Value()} + order.RewardExp));
    if (const auto& feedback = deliveryFeedback()) feedback(order);
    if (auto* progress = DiContainer::TryGet<Blendora::Core::Services::IUserProgressService>(); progress && progress->CanLevelUp())
        if (auto* messages = bus()) messages->Fire(Messages::LevelUpMessage{});
    if (auto* save = DiContainer::TryGet<Blendora::Core::Services::IGameSaveService>()) engine::Tasks::run(save->Save(saveType));
    Vozerud::GameStateDirtyMarker::MarkDirty();
}

// Delivers an order, all or nothing. The elements for each requirement are found before the first
// is removed, so a shortage leaves the board as it was. The order must still be in the active
// list, since a card may hold one that has already gone.
bool CustomerOrderService::TryFulfillOrder(CustomerOrderPtr order) {
    // A quick test on the last recount, which may be out of date; the search below checks the
    // board itself.
    if (!order || !order->IsAllFulfilled()) return false;
    auto* board = DiContainer::TryGet<FieldLogicModel>();
    auto* messages = bus();
    if (!board || !messages) return false;
    if (!isActive(order)) {
        engine::Log::warning("[CustomerOrderService] Order " + order->OrderId + " is no longer active; nothing delivered.");
        return false;
    }
    // Checked before anything is removed, because pay returns without a word when there is no
    // profile and the items would be lost for nothing.
    if (!DiContainer::Has<UserServiceModel>()) {
        engine::Log::warning("[CustomerOrderService] Order " + order->OrderId +
                             " could not be fulfilled: no player profile to pay; nothing was taken from the board.");
        return false;
    }
    // Shared by the requirements, so two that ask for the same id cannot both claim one element.
    std::vector<GridPoint> taken;
    for (const auto& requirement : order->Requirements) {
        if (!requirement.RequiredElement) continue;
        const std::string id = requirement.RequiredElement->Id();
        int found = 0;
        for (const auto& [point, element] : board->FieldElements) {
            if (found >= requirement.RequiredCount) break;
            const auto* kind = countableKind(element);
            if (!kind || std::find(taken.begin(), taken.end(), point) != taken.end() || kind->Id() != id) continue;
            taken.push_back(point);
            ++found;
        }
        if (found < requirement.RequiredCount) {
            engine::Log::warning("[CustomerOrderService] Order " + order->OrderId +
                                 " could not be fulfilled: missing unblocked items for requirement " +
                                 requirement.RequiredElement->AssetName + ".");
            // The stored counts promised more than the board holds, so they are brought up to date
            // for the cards.
            RecalculateAllOrders();
            return false;
        }
    }
    // Fired only after the search is over, since removing elements may change the container it
    // walks.
    for (const auto& point : taken) {
        Messages::RemoveElementMessage remove;
        remove.RemoveAtPoint = point;
        messages->Fire(remove);
    }
    pay(*order, GameSaveType::Field | GameSaveType::User);
    // Taken out before the events are raised, so listeners see the list without it.
    removeActive(order);
    OnOrderFulfilled.raise(order);
    OnActiveOrdersChanged.raise();
    engine::Tasks::run(replacementRoutine(_replacementCooldownSeconds), handle());
    engine::Log::info("<color=#00FF00>[CustomerOrderService] Order " + order->OrderId + " fulfilled! +" +
                      std::to_string(order->RewardGold) + " Gold, +" + std::to_string(order->RewardExp) + " XP.</color>");
    return true;
}

// Pays an active order without looking at its counts or touching the board, which is why only the
// user part is saved.
bool CustomerOrderService::ForceFulfillOrder(CustomerOrderPtr order) {
    if (!order || !isActive(order)) return false;
    pay(*order, GameSaveType::User);
    removeActive(order);
    OnOrderFulfilled.raise(order);
    OnActiveOrdersChanged.raise();
    engine::Tasks::run(replacementRoutine(_replacementCooldownSeconds), handle());
    return true;
}

engine::Task<> CustomerOrderService::replacementRoutine(float delaySeconds) {
    // Scaled time: the cooldown follows the game's time scale.
    co_await engine::delay(delaySeconds, engine::TimeKind::Scaled);
    // The list may have been refilled during the delay, by a refresh or a restored snapshot.
    if (static_cast<int>(_activeOrders.size()) >= _maxActiveOrders) co_return;
    auto generation = GenerateAndAddOrderAsync();
    co_await std::move(generation);
    RecalculateAllOrders();
    Vozerud::GameStateDirtyMarker::MarkDirty();
}

// Drops the current orders unpaid and draws new ones. The generator is not reseeded, so the new
// orders continue the day's stream and differ from its opening ones.
engine::Task<> CustomerOrderService::RefreshAllOrdersAsync() {
    _activeOrders.clear();
    auto filling = fill(FillAttemptBudget);
    co_await std::move(filling);
    RecalculateAllOrders();
    OnActiveOrdersChanged.raise();
}

Core::Saves::SnapshotOrdersData CustomerOrderService::GetActiveOrdersSnapshot() const {
    Core::Saves::SnapshotOrdersData data;
    data.pityCounter = CustomerPoolManager::Instance().PityCounter;
    for (size_t slot = 0; slot < _activeOrders.size(); ++slot) {
        const auto& order = _activeOrders[slot];
        // A skipped entry leaves a gap in the slot numbers: entries 0 and 2 keep those numbers
        // when 1 is empty.
        if (!order) continue;
        Core::Saves::SnapshotCustomerOrder saved;
        saved.orderId = order->OrderId;
        saved.slotIndex = static_cast<int>(slot);
        if (order->Customer) {
            saved.customer = {order->Customer->MorbleId, order->Customer->Name, UsableGenesOrDefault(order->Customer->Genes),
                              order->Customer->Class, order->Customer->ReleaserWallet};
        } else {
            // Id 0 marks a missing customer; restoring then looks for an id in the name and after
            // that in the pool.
            saved.customer = {0, "", std::string(DefaultCustomerGenes), "Beast", ""};
        }
        for (const auto& r : order->Requirements)
            if (r.RequiredElement) saved.requirements.push_back({r.RequiredElement->Id(), r.RequiredCount});
        saved.rewardGold = order->RewardGold;
        saved.rewardExp = order->RewardExp;
        saved.isFulfilled = order->IsAllFulfilled();
        data.orders.push_back(std::move(saved));
    }
    return data;
}

// Replaces the active orders with the stored ones, in their stored sequence. Missing or empty data
// leaves the current list untouched. It can run before start-up has finished, so it loads recipes
// itself and copes without a generator.
void CustomerOrderService::ApplyOrdersSnapshot(const Core::Saves::SnapshotOrdersData* data) {
    if (!data || data->orders.empty()) return;
    // A snapshot may come before start-up read the shipped recipes: they name what is asked.
    loadRecipeContent();
    if (_allowedOrderRecipes.empty()) LoadInitialRecipes();
    std::unordered_map<std::string, ElementConfigPtr> byId;
    // When two recipes share an id, the first one listed is kept.
    for (const auto& recipe : _allowedOrderRecipes)
        if (recipe && !recipe->Id().empty()) byId.try_emplace(recipe->Id(), recipe);
    _activeOrders.clear();
    auto& pool = CustomerPoolManager::Instance();
    // Restored before the loop, because filling in a customer below draws from this same pool.
    pool.PityCounter = data->pityCounter;
    for (const auto& saved : data->orders) {
        auto customer = std::make_shared<CustomerModel>();
        if (saved.hasCustomer) {
            *customer = {saved.customer.morbleId, saved.customer.name, UsableGenesOrDefault(saved.customer.genes),
                         saved.customer.morbleClass, saved.customer.releaserWallet};
        } else {
            *customer = {0, "", std::string(DefaultCustomerGenes), "Beast", ""};
        }
        // An id is sought in three steps: the stored one, the number in the name ("Morble #42"
        // gives 42), then a draw from the pool.
        if (customer->MorbleId <= 0) {
            if (const auto fromName = idFromName(customer->Name); fromName > 0) customer->MorbleId = fromName;
        }
        if (customer->MorbleId <= 0 && pool.TotalAvailableCount() > 0) {
            // Used only before start-up has made the day's generator; the fixed seed keeps the
            // draw repeatable.
            SeededOrderPRNG fallback(12345, 0);
            auto drawn = pool.GetNextCustomer(_prng ? *_prng : fallback);
            // A draw without a usable id is dropped, and the stored customer stays.
            if (drawn->MorbleId > 0) *customer = *drawn;
        }
        std::vector<CustomerOrderItemRequirement> requirements;
        for (const auto& r : saved.requirements) {
            const auto it = byId.find(r.elementId);
            if (it == byId.end()) continue;
            // A count below 1 would make an order that is fulfilled with nothing on the board.
            requirements.emplace_back(it->second, std::max(1, r.requiredCount));
        }
        // None of the stored kinds is known any more: the customer asks for one of the first
        // eligible recipe instead.
        if (requirements.empty()) {
            const auto eligible = GetEligibleOrderRecipes();
            if (!eligible.empty()) requirements.emplace_back(eligible.front(), 1);
        }
        // Rewards follow from what is asked, never from the stored numbers.
        std::int64_t gold = 0;
        std::int64_t experience = 0;
        for (const auto& r : requirements) {
            const int tier = GetItemTier(r.RequiredElement);
            // Multiplied in 64 bits, as a stored count can be large; the sums are clamped to an
            // int when the order is made.
            gold += std::int64_t{OrderRewards::GoldForTier(tier)} * r.RequiredCount;
            experience += std::int64_t{OrderRewards::ExperienceForTier(tier)} * r.RequiredCount;
        }
        // The day's stream gives every session the same ids: this session's orders get its own part.
        std::string base = saved.orderId.substr(0, saved.orderId.find('~'));
        std::string orderId = base + "~" + _sessionTag;
        for (int n = 2; std::any_of(_activeOrders.begin(), _activeOrders.end(),
                                    [&](const CustomerOrderPtr& o) { return o->OrderId == orderId; });
             ++n)
            orderId = base + "~" + _sessionTag + "-" + std::to_string(n);
        _activeOrders.push_back(std::make_shared<CustomerOrderData>(orderId, std::move(customer), std::move(requirements),
                                                                    saturatedInt(gold), saturatedInt(experience),
                                                                    CustomerOrderCurrencyType::Gold,
                                                                    static_cast<float>(engine::Time::time())));
    }
    // The snapshot holds no current counts, so they are taken from the board now.
    RecalculateAllOrders();
    OnActiveOrdersChanged.raise();
    engine::Log::info("[CustomerOrderService] Restored " + std::to_string(_activeOrders.size()) +
                      " orders from snapshot. Pity: " + std::to_string(pool.PityCounter));
}

}  // namespace Drevikon::Orders

namespace {
// Registered during static initialisation. The feedback callback outlives the service, so a global
// reset has to clear it separately.
[[maybe_unused]] const bool kResetRegistered =
    engine::GlobalResets::add(engine::ResetStage::Services, "Drevikon::Orders::CustomerOrderService", [] { Drevikon::Orders::CustomerOrderService::SetDeliveryFeedback({}); });
}  // namespace
