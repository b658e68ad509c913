#pragma once
// The shop's backend: the account's client, or the built-in replies in the developer sandbox.
// Without a client (offline) the catalogue falls back to the built-in one, and purchases and
// rerolls fail: nothing is bought that the backend did not sell. A failed live catalogue call
// also shows the built-in catalogue; a failed purchase or reroll reaches the shop service.
//
// The sandbox's fixed user id counts as a sandbox session only in developer builds.
#include <string>

#include "shop/core/IShopBackendProvider.h"

namespace Drevikon::Shop::Integration {

class SupabaseShopBackendProvider final : public Core::IShopBackendProvider {
public:
    static constexpr const char* SandboxUserId = "hua_rkmog_hrqreku";
    static constexpr const char* OfflineMessage = "The shop cannot be reached right now. Nothing was bought.";
    static constexpr const char* NoAnswerMessage = "The shop did not answer. Check your gold before trying again.";
    // How long a purchase waits for a running synchronisation of the wallet.
    static constexpr int WalletQuietSeconds = 20;

    engine::Task<std::string> CallRpcAsync(std::string rpcName, Core::ShopRpcParameters parameters) override;
    bool IsSandboxOrOffline() const;
    bool IsSandbox() const;
    std::string HandleSandboxRpc(const std::string& rpcName, const Core::ShopRpcParameters& parameters) const;
    static std::string GetFallbackCatalogJson();
    // A built-in reply with the player's own balances in place of its fixed ones (unchanged
    // when the game gives none).
    static std::string WithPlayerWallet(const std::string& rpcName, const std::string& reply);

    // Whether the sandbox user id is honoured: developer builds only, unless set (tests).
    static bool AcceptsSandboxUserId();
    static void SetAcceptsSandboxUserIdForTests(bool accepts);
    static void ResetForTests();

private:
    static bool ChangesWallet(const std::string& rpcName);
    static void AcceptWalletReply(const std::string& rpcName, const std::string& reply);
};

}  // namespace Drevikon::Shop::Integration
