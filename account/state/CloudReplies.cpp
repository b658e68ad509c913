/*
 * Turns the text of a backend reply into typed values, so that the caller gets a complete reply or
 * nothing. Both parsers take the same path: the text must parse to a JSON object, the server time
 * is then read leniently, the wallet and inventory strictly, and a strict failure ends the parse
 * with its reason in `why`. No state outlives a call, so parsing can run on a worker thread. The
 * balance arithmetic stands apart and serves the callers once a wallet has been read.
 */
#include "account/state/CloudReplies.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "core/utils/JsonMembers.h"

namespace Drevikon::Core::Saves {

namespace {

using Json = nlohmann::ordered_json;
using Blendora::Core::Utils::CloudReplyMembers;
using Blendora::Core::Utils::JsonInteger;
using Blendora::Core::Utils::JsonMember;
using Blendora::Core::Utils::JsonRecordReader;

// The first of the two names the reply carries is the one read (null included); a value that
// is no integer reads as no time, since a reply without one is still good.
std::optional<std::int64_t> serverTimeOf(const Json& object) {
    for (const char* key : {"server_time", "server_timestamp"}) {
        const auto it = object.find(key);
        if (it != object.end()) return JsonInteger<std::int64_t>(*it, CloudReplyMembers.int64);
    }
    return std::nullopt;
}

// The wallet and the shared inventory; false (with the reason) when either is damaged.
bool readWalletAndInventory(const Json& object, std::optional<CloudWallet>& wallet, std::optional<Json>& inventory,
                            std::string& why) {
    // Both readers report into this one string, so a damaged balance inside the wallet fails the
    // reply just as a damaged member beside it does. The outputs may be partly filled when false
    // comes back; both parsers then drop the whole reply.
    std::string damaged;
    JsonRecordReader reply(object, "", damaged, CloudReplyMembers);
    if (const Json* member = reply.record("wallet")) {
        CloudWallet read;
        JsonRecordReader balances(*member, reply.path("wallet"), damaged, CloudReplyMembers);
        balances.int64("gold_balance", read.gold);
        balances.int64("virtual_tarnel_balance", read.virtualTarnel);
        balances.int64("tarnel_balance", read.tarnel);
        if (balances.ok()) wallet = read;
    }
    if (const Json* member = reply.record("shared_inventory")) inventory = *member;
    if (damaged.empty()) return true;
    why = std::move(damaged);
    return false;
}

std::optional<Json> objectOf(std::string_view content, std::string& why) {
    // The last argument makes bad JSON come back as a discarded value instead of an exception.
    Json parsed = Json::parse(content, nullptr, false);
    if (parsed.is_discarded()) {
        why = "the reply is not JSON";
        return std::nullopt;
    }
    if (!parsed.is_object()) {
        why = "the reply is not a JSON object";
        return std::nullopt;
    }
    return parsed;
}

}  // namespace

std::optional<SyncReply> ParseSyncReply(std::string_view content, std::string& why) {
    const auto object = objectOf(content, why);
    if (!object) return std::nullopt;
    SyncReply reply;
    reply.serverTime = serverTimeOf(*object);
    if (!readWalletAndInventory(*object, reply.wallet, reply.sharedInventory, why)) return std::nullopt;
    return reply;
}

std::optional<LoadReply> ParseLoadReply(std::string_view content, std::string& why) {
    const auto object = objectOf(content, why);
    if (!object) return std::nullopt;
    LoadReply reply;
    // Only a JSON bool says; any other value leaves it unstated.
    if (const Json* exists = JsonMember(*object, "exists"); exists && exists->is_boolean())
        reply.exists = exists->get<bool>() ? LoadReply::Exists::Yes : LoadReply::Exists::No;
    reply.serverTime = serverTimeOf(*object);
    if (!readWalletAndInventory(*object, reply.wallet, reply.sharedInventory, why)) return std::nullopt;
    if (const Json* snapshot = JsonMember(*object, "snapshot")) {
        if (snapshot->is_string()) {
            const auto& text = snapshot->get_ref<const std::string&>();
            Json inner = Json::parse(text, nullptr, false);
            // An empty string fails to parse too, but counts as no snapshot rather than an
            // unreadable one. Other unparsable text sets the flag, and the rest of the reply is
            // still returned.
            if (inner.is_discarded()) reply.snapshotUnreadable = !text.empty();
            else reply.snapshot = std::move(inner);
        } else {
            reply.snapshot = *snapshot;
        }
    }
    return reply;
}

std::int32_t ReconciledBalance(std::int64_t server, std::int64_t atSend, std::int64_t now) {
    // Clamped, never wrapped: each term is brought well inside 64 bits before the sum.
    static constexpr std::int64_t Bound = std::int64_t{1} << 61;
    const auto inside = [](std::int64_t v) { return std::clamp<std::int64_t>(v, -Bound, Bound); };
    // With 1,200 on the server, 1,000 at send and 950 now, the 50 spent meanwhile gives 1,150. At
    // the bounds the sum reaches at most 3 * 2^61, which is below 2^63.
    const std::int64_t value = inside(server) + (inside(now) - inside(atSend));
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

}  // namespace Drevikon::Core::Saves
