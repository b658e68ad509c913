#pragma once
// What the shop takes from the rest of the game, bound by the composition root (the account
// and the cloud state sit beside the shop, not below it). Every hook may be unset: the shop
// then acts as with no backend client, no session, no cloud state.
//
// The wallet hooks keep the cloud state's wallet base honest: a purchase or a reroll changes
// the backend's wallet outside the synchronisation, so no synchronisation runs across one
// (the call waits for a running one and holds the next), and its reply moves the device's
// balances and the base together.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace engine::backend {
class BackendClient;
}

namespace Drevikon::Shop::Integration {

struct ShopGameLinks {
    std::function<engine::backend::BackendClient*()> client;
    std::function<bool()> sandboxSession;                        // the developer sandbox session
    std::function<std::optional<std::string>()> sessionUserId;  // the signed-in user, if any
    std::function<void()> markCloudDirty;
    std::function<bool()> walletSyncRunning;
    std::function<void(bool held)> holdWalletSync;
    // New backend balances after a purchase or a reroll (a balance not given is unchanged).
    std::function<void(std::optional<std::int64_t> gold, std::optional<std::int64_t> virtualTarnel,
                       std::optional<std::int64_t> tarnel)>
        acceptServerWallet;
    // The player's balances as the game holds them: what the built-in replies report, so the
    // sandbox's shop shows the wallet the top bar shows.
    struct Wallet {
        std::int64_t gold = 0;
        std::int64_t virtualTarnel = 0;
        std::int64_t tarnel = 0;
    };
    std::function<std::optional<Wallet>()> playerWallet;

    static ShopGameLinks& Current();
    static void Set(ShopGameLinks links);
    static void Reset();
};

}  // namespace Drevikon::Shop::Integration
