/*
 * Answers the shop's named calls with JSON text, either from the built-in replies or from the
 * game's backend client. CallRpcAsync decides on each call: a sandbox session stays local, a
 * missing client gives the built-in catalogue or an exception, and otherwise the call goes out.
 * The two calls that change the wallet also wait for a running synchronisation, hold off the next
 * one and pass the new balances to the game. The session, the client and the wallet are read
 * through ShopGameLinks::Current() at the time of use.
 */
#include "shop/integration/SupabaseShopBackendProvider.h"

#include <chrono>
#include <optional>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/backend/BackendClient.h"
#include "engine/globals/GlobalResets.h"
#include "engine/log/Log.h"
#include "engine/tasks/Awaiters.h"
#include "shop/core/ShopReplyScanner.h"
#include "shop/integration/BuiltInShopReplies.h"
#include "shop/integration/ShopGameLinks.h"

namespace Drevikon::Shop::Integration {

namespace {

#ifdef PELLUCINE_DEVELOPER_BUILD
constexpr bool kDeveloperBuild = true;
#else
constexpr bool kDeveloperBuild = false;
#endif

// Three states: empty leaves the decision to the build, while true or false, once set, overrides
// it. AcceptsSandboxUserId resolves them with value_or.
std::optional<bool>& sandboxUserIdOverride() {
    static std::optional<bool> accepts;
    return accepts;
}

nlohmann::ordered_json argumentsOf(const Core::ShopRpcParameters& parameters) {
    // Starting from an explicit object makes a call without parameters send {} and not null; the
    // ordered type keeps the parameters in the given order.
    nlohmann::ordered_json args = nlohmann::ordered_json::object();
    for (const auto& [name, value] : parameters) {
        if (const auto* text = std::get_if<std::string>(&value)) args[name] = *text;
        else if (const auto* number = std::get_if<std::int64_t>(&value)) args[name] = *number;
        else args[name] = nullptr;
    }
    return args;
}

// Holds the synchronisation while a wallet call runs, released however the call ends (its
// task may be cancelled with the screen).
class WalletSyncHold {
public:
    WalletSyncHold() {
        if (const auto& hold = ShopGameLinks::Current().holdWalletSync) hold(true);
    }
    ~WalletSyncHold() { release(); }
    // A copy would release the same hold a second time.
    WalletSyncHold(const WalletSyncHold&) = delete;
    WalletSyncHold& operator=(const WalletSyncHold&) = delete;
    void release() {
        // The flag lets release run twice: CallRpcAsync releases as soon as the reply is in, and
        // the destructor then does nothing, so one hold(true) is matched by one hold(false).
        if (!_held) return;
        _held = false;
        if (const auto& hold = ShopGameLinks::Current().holdWalletSync) hold(false);
    }

private:
    bool _held = true;
};

}  // namespace

bool SupabaseShopBackendProvider::AcceptsSandboxUserId() { return sandboxUserIdOverride().value_or(kDeveloperBuild); }
void SupabaseShopBackendProvider::SetAcceptsSandboxUserIdForTests(bool accepts) { sandboxUserIdOverride() = accepts; }
void SupabaseShopBackendProvider::ResetForTests() { sandboxUserIdOverride().reset(); }

bool SupabaseShopBackendProvider::IsSandbox() const {
    const ShopGameLinks& links = ShopGameLinks::Current();
    if (links.sandboxSession && links.sandboxSession()) return true;
    if (AcceptsSandboxUserId() && links.sessionUserId) {
        const std::optional<std::string> user = links.sessionUserId();
        if (user && *user == SandboxUserId) return true;
    }
    return false;
}

bool SupabaseShopBackendProvider::IsSandboxOrOffline() const {
    const ShopGameLinks& links = ShopGameLinks::Current();
    return IsSandbox() || !links.client || !links.client();
}

std::string SupabaseShopBackendProvider::GetFallbackCatalogJson() {
    return WithPlayerWallet("get_shop_catalog", BuiltInShopReplies::Catalog());
}

std::string SupabaseShopBackendProvider::WithPlayerWallet(const std::string& rpcName, const std::string& reply) {
    const auto& source = ShopGameLinks::Current().playerWallet;
    const std::optional<ShopGameLinks::Wallet> wallet = source ? source() : std::nullopt;
    // An unset hook and a hook that gives no wallet end alike: the reply goes out untouched.
    if (!wallet) return reply;
    try {
        auto json = nlohmann::ordered_json::parse(reply);
        if (!json.is_object()) return reply;
        const auto balances = [&wallet] {
            return nlohmann::ordered_json{{"gold_balance", wallet->gold},
                                          {"virtual_tarnel_balance", wallet->virtualTarnel},
                                          {"tarnel_balance", wallet->tarnel}};
        };
        // Only balance fields are written, under the key that this kind of reply uses. With 250
        // gold held, a reroll reply gets new_gold_balance 250 whatever number was built in.
        if (rpcName == "get_shop_catalog") json["wallet"] = balances();
        else if (rpcName == "execute_shop_purchase") json["new_wallet"] = balances();
        else if (rpcName == "reroll_rotating_shop") json["new_gold_balance"] = wallet->gold;
        return json.dump();
    } catch (const std::exception& e) {
        engine::Log::warning(std::string("[SupabaseShopBackendProvider] Built-in reply kept as written: ") + e.what());
        return reply;
    }
}

std::string SupabaseShopBackendProvider::HandleSandboxRpc(const std::string& rpcName,
                                                          const Core::ShopRpcParameters& parameters) const {
    if (rpcName == "get_shop_catalog") return WithPlayerWallet(rpcName, BuiltInShopReplies::Catalog());
    if (rpcName == "execute_shop_purchase") {
        // Stays "unknown" when no p_listing_id is passed; a value that is not text gives an empty
        // id instead.
        std::string listingId = "unknown";
        for (const auto& [name, value] : parameters)
            if (name == "p_listing_id") {
                const auto* text = std::get_if<std::string>(&value);
                listingId = text ? *text : std::string();
                break;
            }
        return WithPlayerWallet(rpcName, BuiltInShopReplies::PurchaseOf(listingId));
    }
    if (rpcName == "reroll_rotating_shop") return WithPlayerWallet(rpcName, BuiltInShopReplies::Reroll());
    return {};
}

bool SupabaseShopBackendProvider::ChangesWallet(const std::string& rpcName) {
    return rpcName == "execute_shop_purchase" || rpcName == "reroll_rotating_shop";
}

void SupabaseShopBackendProvider::AcceptWalletReply(const std::string& rpcName, const std::string& reply) {
    const auto& accept = ShopGameLinks::Current().acceptServerWallet;
    if (!accept) return;
    if (rpcName == "execute_shop_purchase") {
        const Core::ShopPurchaseResultDTO result = Core::ShopReplyScanner::ParsePurchaseResult(reply);
        if (result.success && result.new_wallet)
            accept(result.new_wallet->gold_balance, result.new_wallet->virtual_tarnel_balance,
                   result.new_wallet->tarnel_balance);
    } else {
        // Only the reroll reaches this branch, because CallRpcAsync checks ChangesWallet first.
        // The two empty values leave the other balances as they are.
        const Core::ShopRerollResultDTO result = Core::ShopReplyScanner::ParseRerollResult(reply);
        if (result.success) accept(result.new_gold_balance, std::nullopt, std::nullopt);
    }
}

// Both parameters are taken by value, so the coroutine owns them across its suspensions.
engine::Task<std::string> SupabaseShopBackendProvider::CallRpcAsync(std::string rpcName, Core::ShopRpcParameters parameters) {
    if (IsSandbox()) co_return HandleSandboxRpc(rpcName, parameters);
    const ShopGameLinks& links = ShopGameLinks::Current();
    if (!links.client || !links.client()) {
        engine::Log::warning("[SupabaseShopBackendProvider] DrevikonAuth no conectado al invocar '" + rpcName + "'.");
        if (rpcName == "get_shop_catalog") {
            engine::Log::warning("[SupabaseShopBackendProvider] Activando catalogo sandbox como respaldo.");
            co_return GetFallbackCatalogJson();
        }
        throw std::runtime_error(OfflineMessage);
    }
    const bool walletCall = ChangesWallet(rpcName);
    if (walletCall) {
        // The wallet base cannot tell a purchase from a synchronisation that crossed it.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(WalletQuietSeconds);
        // The wait is bounded: after WalletQuietSeconds the call goes ahead even if a
        // synchronisation still reports running. With no hook bound the condition holds at once.
        co_await engine::waitUntil([until] {
            const auto& running = ShopGameLinks::Current().walletSyncRunning;
            return !running || !running() || std::chrono::steady_clock::now() >= until;
        });
    }
    // Stays empty for calls that leave the wallet alone; emplace builds the hold in place, since
    // it cannot be copied.
    std::optional<WalletSyncHold> hold;
    if (walletCall) hold.emplace();
    // Fetched again, since the client seen above may be gone after the wait.
    engine::backend::BackendClient* client = ShopGameLinks::Current().client ? ShopGameLinks::Current().client() : nullptr;
    engine::backend::RpcResult result;
    if (client) {
        result = co_await client->rpc(rpcName, argumentsOf(parameters));
    } else {
        // Filled in as a transport failure so that a client lost during the wait takes the same
        // path as a failed call.
        result.error.failure = engine::backend::BackendFailure::Transport;
        result.error.message = "no backend client";
    }
    if (hold) hold->release();
    if (!result.ok()) {
        engine::Log::error("[SupabaseShopBackendProvider] Error en RPC '" + rpcName + "': " + result.error.message);
        if (rpcName == "get_shop_catalog") {
            engine::Log::warning("[SupabaseShopBackendProvider] Activando catalogo sandbox como respaldo.");
            co_return GetFallbackCatalogJson();
        }
        // The backend may have carried out the call even though no good reply came, so this text
        // asks the player to check their gold, where the offline one can say that nothing was
        // bought.
        throw std::runtime_error(NoAnswerMessage);
    }
    // Runs before the reply is returned, so the game is told the new balances before the shop
    // reads the result.
    if (walletCall) AcceptWalletReply(rpcName, result.content);
    co_return result.content;
}

}  // namespace Drevikon::Shop::Integration

namespace {
// Registered during static initialisation, so that a global reset drops the override and the
// build's default decides again.
[[maybe_unused]] const bool kResetRegistered =
    engine::GlobalResets::add(engine::ResetStage::Services, "Drevikon::Shop::Integration::SupabaseShopBackendProvider", &Drevikon::Shop::Integration::SupabaseShopBackendProvider::ResetForTests);
}  // namespace
