#pragma once
// The readers of the two cloud-state replies, "load_pellucine_snapshot" and
// "sync_pellucine_snapshot": outside input, read whole before anything is used.
//
// A reply is refused (nothing, with the reason) when it is not one JSON object, when a wallet
// balance is there but is no 64-bit integer, or when a "wallet" or "shared_inventory" member is
// there but is not an object: money and counts are never guessed from a damaged reply. A server
// time that is no integer is read as absent. "exists" counts only as a JSON bool.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace Drevikon::Core::Saves {

struct CloudWallet {
    std::optional<std::int64_t> gold;           // "gold_balance"
    std::optional<std::int64_t> virtualTarnel;  // "virtual_tarnel_balance"
    std::optional<std::int64_t> tarnel;         // "tarnel_balance"
};

struct SyncReply {
    std::optional<std::int64_t> serverTime;  // "server_time", else "server_timestamp"
    std::optional<CloudWallet> wallet;
    std::optional<nlohmann::ordered_json> sharedInventory;  // an object
};

struct LoadReply {
    enum class Exists { Yes, No, Unstated };
    Exists exists = Exists::Unstated;
    std::optional<std::int64_t> serverTime;
    std::optional<CloudWallet> wallet;
    // The "snapshot" member: an object as it is, a string holding JSON parsed; none when absent
    // or null. snapshotUnreadable: a string that holds no JSON.
    std::optional<nlohmann::ordered_json> snapshot;
    bool snapshotUnreadable = false;
    std::optional<nlohmann::ordered_json> sharedInventory;
};

std::optional<SyncReply> ParseSyncReply(std::string_view content, std::string& why);
std::optional<LoadReply> ParseLoadReply(std::string_view content, std::string& why);

// The server's balance plus what changed locally while the call was under way, in 32 bits.
std::int32_t ReconciledBalance(std::int64_t server, std::int64_t atSend, std::int64_t now);

}  // namespace Drevikon::Core::Saves
