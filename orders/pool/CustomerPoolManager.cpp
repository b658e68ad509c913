/*
 * Fills a roster of customers from the first source that yields some and draws one per order from
 * it. _allCustomers is the roster and _activePool a copy without the excluded ids, so a change to
 * the roster or the exclusions needs RebuildActivePool afterwards. Served ids are noted to avoid
 * quick repeats. GetNextCustomerAsync first rolls for one of the player's own Morbles, which needs
 * the wallet and count set by InitializePlayerWalletAsync, and falls back to the plain draw. The
 * numbers come from the caller's generator, so an added or removed draw shifts what follows in
 * that stream.
 */
#include "orders/pool/CustomerPoolManager.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>

#include "engine/backend/BackendClient.h"
#include "engine/globals/GlobalResets.h"
#include "engine/log/Log.h"
#include "engine/resources/Resources.h"
#include "engine/text/AsciiCase.h"
#include "orders/model/CustomerJson.h"

namespace Drevikon::Orders {

namespace {

// A function-local static exists from its first use, so a source can be bound before the manager
// itself is created.
CustomerPoolManager::ClientSource& clientSource() {
    static CustomerPoolManager::ClientSource source;
    return source;
}

bool& sandboxSession() {
    static bool sandbox = false;
    return sandbox;
}

std::string messageOf(const engine::backend::RpcResult& result) {
    return result.error.message.empty() ? engine::backend::failureName(result.error.failure) : result.error.message;
}

}  // namespace

CustomerPoolManager& CustomerPoolManager::Instance() {
    static CustomerPoolManager instance;
    return instance;
}

void CustomerPoolManager::SetClientSource(ClientSource source) { clientSource() = std::move(source); }
void CustomerPoolManager::SetSandboxSession(bool sandbox) { sandboxSession() = sandbox; }

engine::backend::BackendClient* CustomerPoolManager::client() const {
    // The source is asked on each call and the pointer is not kept, so a client bound or replaced
    // later is picked up.
    return clientSource() ? clientSource()() : nullptr;
}

std::vector<CustomerModel> CustomerPoolManager::BuiltInCustomers() {
    return {
        {1001, "Tobbo Guard", "0x10001c0e0710410000000010000088080020001001410004302000100042081050400010000100081080001000008004002000100142801400a", "Beast", ""},
        {1002, "Plimsy Sailor", "0x200000000000010001c160208310000000010010288142080001001410810204000100042841840a000100043001440c000100141880c3020001000420614308", "Aquatic", ""},
        {1003, "Ravko Knight", std::string(DefaultCustomerGenes), "Plant", ""},
        {1004, "Sarnith Alchemist", "0x280000000000010001c0c060420c00000001001420810502000100142821020a0001000410a0c10c0001001420a0830800010014100085020001000410818406", "Reptile", ""},
        {1005, "Ilvy Tailor", "0x800000000000100014080008210000000010014084104080001000c284080080001000428404308000100002821420a0001000408a1400c0001000c28210308", "Bird", ""},
    };
}

std::shared_ptr<CustomerModel> CustomerPoolManager::MakeGuest() {
    return std::make_shared<CustomerModel>(GuestId, "Veldaran Guest", std::string(DefaultCustomerGenes), "Plant", "");
}

void CustomerPoolManager::ResetForTests() {
    _allCustomers.clear();
    _activePool.clear();
    _playerExcludedMorbleIds.clear();
    _recentlyServedMorbleIds.clear();
    PityCounter = 0;
    PlayerReleasedCount = 0;
    PlayerWallet.clear();
    IsLoaded = false;
}

engine::Task<> CustomerPoolManager::InitializeAsync(std::vector<std::int64_t> excludedIds) {
    // Added to the ids excluded so far; a second call does not lift earlier exclusions.
    for (auto id : excludedIds) _playerExcludedMorbleIds.insert(id);
    auto load = LoadPoolFromSupabaseAsync();
    co_await std::move(load);
    // Until this rebuild the active pool still holds copies from the previous roster.
    RebuildActivePool();
    IsLoaded = true;
    engine::Log::info("<color=#70FF70>[CustomerPoolManager] Initialized 100% Online with " +
                      std::to_string(_activePool.size()) + " active customer candidates from Supabase.</color>");
}

engine::Task<> CustomerPoolManager::LoadPoolFromSupabaseAsync() {
    // Emptied before the wait below: a draw made meanwhile lives off the previous active pool, or
    // yields the guest when there is none.
    _allCustomers.clear();
    auto* backend = client();
    if (!backend && !sandboxSession()) {
        engine::Log::error(
            "[CustomerPoolManager] La autenticacion no esta inicializada. BootstrapScene debe ejecutarse antes de "
            "MainGameScene; sin ella el pool de clientes no puede cargarse.");
        co_return;
    }
    if (backend) {
        nlohmann::ordered_json params;
        params["p_limit"] = ReleasedLimit;
        auto call = backend->rpc("get_random_released_vozerud", std::move(params));
        engine::backend::RpcResult result = std::move(co_await call);
        // A failed call, an unreadable reply and an empty list all fall through to the shipped
        // resource; only a list with at least one customer ends the load here.
        if (!result.ok()) {
            engine::Log::warning("[CustomerPoolManager] Error al consultar Supabase RPC get_random_released_vozerud: " +
                                 messageOf(result));
        } else if (!result.content.empty()) {
            auto read = ReadCustomerList(result.content);
            if (!read.customers) {
                engine::Log::warning("[CustomerPoolManager] Error al consultar Supabase RPC get_random_released_vozerud: " +
                                     read.error);
            } else if (!read.customers->empty()) {
                _allCustomers = std::move(*read.customers);
                engine::Log::info("[CustomerPoolManager] Hidratados " + std::to_string(_allCustomers.size()) +
                                  " Vozerud liberados dinámicamente desde Supabase.");
                co_return;
            }
        }
    }
    if (engine::Resources::exists(InitialPoolResource)) {
        const auto text = engine::Resources::loadText(InitialPoolResource);
        if (text && !text->empty()) {
            auto read = ReadCustomerList(*text);
            if (!read.customers) {
                engine::Log::error("[CustomerPoolManager] Failed to parse InitialReleasedVozerudPool: " + read.error);
            } else if (!read.customers->empty()) {
                _allCustomers = std::move(*read.customers);
                engine::Log::info("<color=#70FF70>[CustomerPoolManager] Hidratados " + std::to_string(_allCustomers.size()) +
                                  " Vozerud liberados desde InitialReleasedVozerudPool.json con genes de 512 bits.</color>");
                co_return;
            }
        }
    }
    if (_allCustomers.empty()) {
        engine::Log::warning("[CustomerPoolManager] Using fallback starter customers with canonical 512-bit genes.");
        _allCustomers = BuiltInCustomers();
    }
}

void CustomerPoolManager::RebuildActivePool() {
    _activePool.clear();
    // When every customer is excluded the pool ends up empty, and GetNextCustomer answers with the
    // guest.
    for (const auto& c : _allCustomers)
        if (!_playerExcludedMorbleIds.contains(c.MorbleId)) _activePool.push_back(c);
}

void CustomerPoolManager::ExcludePlayerVozerud(const std::vector<std::int64_t>& ids) {
    for (auto id : ids) _playerExcludedMorbleIds.insert(id);
    RebuildActivePool();
}

void CustomerPoolManager::RegisterServed(std::int64_t id) {
    _recentlyServedMorbleIds.insert(id);
    // The set keeps no order, so the oldest id cannot be dropped alone: the 101st distinct id
    // empties the history and stays as its sole entry. Serving an id already in the set does not
    // grow it.
    if (_recentlyServedMorbleIds.size() > static_cast<size_t>(MaxRecentlyServedHistory)) {
        _recentlyServedMorbleIds.clear();
        _recentlyServedMorbleIds.insert(id);
    }
}

std::shared_ptr<CustomerModel> CustomerPoolManager::GetNextCustomer(SeededOrderPRNG& generator) {
    if (_activePool.empty()) RebuildActivePool();
    if (_activePool.empty()) return MakeGuest();
    const int count = static_cast<int>(_activePool.size());
    // Five tries to find a customer not served recently, then one more draw that is taken
    // regardless. In a pool of three who were all served, the tries fail and the sixth number
    // decides, so a small pool cannot loop forever.
    for (int attempt = 0; attempt < 5; ++attempt) {
        const auto& candidate = _activePool[static_cast<size_t>(generator.NextInt(0, count))];
        if (!_recentlyServedMorbleIds.contains(candidate.MorbleId)) {
            RegisterServed(candidate.MorbleId);
            // The order gets its own copy, so a later rebuild of the pool does not touch its
            // customer.
            return std::make_shared<CustomerModel>(candidate);
        }
    }
    const auto& taken = _activePool[static_cast<size_t>(generator.NextInt(0, count))];
    RegisterServed(taken.MorbleId);
    return std::make_shared<CustomerModel>(taken);
}

float CustomerPoolManager::BaseProbability() const {
    if (PlayerReleasedCount <= 0) return 0.0f;
    // A thousandth of a percent per released Morble: 250 give 0.25 percent, and the cap of 10
    // percent is reached at 10000.
    return std::clamp(static_cast<float>(PlayerReleasedCount) * 0.001f, 0.001f, 10.0f);
}

float CustomerPoolManager::CurrentProbability() const {
    // Each order without an own Morble adds a hundredth of a percent: 250 released and 30 misses
    // give 0.25 + 0.30 = 0.55. The pity part has no cap.
    return BaseProbability() + static_cast<float>(PityCounter) * 0.01f;
}

engine::Task<std::shared_ptr<CustomerModel>> CustomerPoolManager::GetNextCustomerAsync(
    std::shared_ptr<SeededOrderPRNG> generator) {
    // Drawn before any condition is tested, so the order uses up this number whether or not the
    // call can be made. Moved behind the tests, the stream would depend on the wallet and the
    // connection.
    const float roll = generator->NextFloat() * 100.0f;
    auto* backend = client();
    // The released count is tested by itself because pity alone lifts the probability above zero
    // for a player who released none.
    if (roll < CurrentProbability() && !PlayerWallet.empty() && PlayerReleasedCount > 0 && backend) {
        nlohmann::ordered_json params;
        params["p_wallet"] = PlayerWallet;
        auto call = backend->rpc("get_random_player_released_morble", std::move(params));
        engine::backend::RpcResult result = std::move(co_await call);
        if (!result.ok()) {
            engine::Log::warning("[CustomerPoolManager] Error en Lazy Fetch de Morble liberado: " + messageOf(result));
        } else {
            std::string error;
            auto own = ReadReleasedCustomer(result.content, PlayerWallet, &error);
            // An empty reply gives no customer and no error, so it passes without a warning and
            // ends in the plain draw.
            if (!error.empty()) engine::Log::warning("[CustomerPoolManager] Error en Lazy Fetch de Morble liberado: " + error);
            // A missing id reads as 0, so such a reply counts as no visit and pity keeps growing.
            if (own && own->MorbleId > 0) {
                PityCounter = 0;
                engine::Log::info("<color=#00FFAA>[CustomerPoolManager] ¡VISITA DE MORBLE LIBERADO DEL JUGADOR! '" +
                                  EscapeRichText(own->Name) + "' (#" + std::to_string(own->MorbleId) +
                                  ") ha entrado al mostrador. Pity reseteado.</color>");
                // Also keeps the plain draw from soon picking the same id, should it be in the
                // pool.
                RegisterServed(own->MorbleId);
                co_return std::make_shared<CustomerModel>(std::move(*own));
            }
        }
    }
    // Reached whenever no own Morble came, a failed call or missing client included, so those
    // orders raise the chance too.
    ++PityCounter;
    co_return GetNextCustomer(*generator);
}

engine::Task<> CustomerPoolManager::InitializePlayerWalletAsync(std::string wallet) {
    PlayerWallet = engine::asciiLower(std::move(wallet));
    auto* backend = client();
    if (PlayerWallet.empty() || !backend) {
        PlayerReleasedCount = 0;
        co_return;
    }
    nlohmann::ordered_json params;
    params["p_wallet"] = PlayerWallet;
    auto call = backend->rpc("get_player_released_count", std::move(params));
    engine::backend::RpcResult result = std::move(co_await call);
    // A failed call or an unreadable reply leaves the previous count in place; an empty wallet or
    // a missing client has set it to 0 above.
    if (!result.ok()) {
        engine::Log::warning("[CustomerPoolManager] Error consultando conteo de liberados: " + messageOf(result));
        co_return;
    }
    int count = 0;
    const char* begin = result.content.data();
    const char* end = begin + result.content.size();
    const auto parsed = std::from_chars(begin, end, count);
    // The whole reply must be one integer: "12" is taken, while "12 " stops before the end and is
    // refused.
    if (parsed.ec != std::errc() || parsed.ptr != end) co_return;
    PlayerReleasedCount = count;
    char probability[32];
    // The base is at most 10, so the text is at most "10.000" and fits the buffer.
    std::snprintf(probability, sizeof probability, "%.3f", static_cast<double>(BaseProbability()));
    engine::Log::info("[CustomerPoolManager] Jugador tiene " + std::to_string(count) +
                      " Vozerud liberados registrados en Supabase. Probabilidad base: " + probability + "%.");
}

}  // namespace Drevikon::Orders

namespace {
// The constant exists for its initialiser, which registers the reset at program start. The source
// and the sandbox flag live outside the instance, so ResetForTests does not cover them and they
// are reset here.
[[maybe_unused]] const bool kResetRegistered =
    engine::GlobalResets::add(engine::ResetStage::Services, "Drevikon::Orders::CustomerPoolManager", [] {
        using Drevikon::Orders::CustomerPoolManager;
        CustomerPoolManager::SetClientSource({});
        CustomerPoolManager::SetSandboxSession(false);
        CustomerPoolManager::Instance().ResetForTests();
    });
}  // namespace
