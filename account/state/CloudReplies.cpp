#include "account/state/CloudReplies.h"

#include <algorithm>
#include <limits>

namespace Drevikon::Core::Saves {

namespace {

using Json = nlohmann::ordered_json;

std::optional<std::int64_t> integerOf(const Json& value) {
    if (value.is_number_integer() && value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
        return static_cast<std::int64_t>(u);
    }
    if (value.is_number_integer()) return value.get<std::int64_t>();
    return std::nullopt;
}

std::optional<std::int64_t> serverTimeOf(const Json& object) {
    for (const char* key : {"server_time", "server_timestamp"}) {
        const auto it = object.find(key);
        if (it != object.end()) return integerOf(*it);
    }
    return std::nullopt;
}

// false: refused.
bool readWallet(const Json& object, std::optional<CloudWallet>& out, std::string& why) {
    const auto it = object.find("wallet");
    if (it == object.end() || it->is_null()) return true;
    if (!it->is_object()) {
        why = "\"wallet\" is not an object";
        return false;
    }
    CloudWallet wallet;
    const std::pair<const char*, std::optional<std::int64_t>*> members[] = {
        {"gold_balance", &wallet.gold}, {"virtual_tarnel_balance", &wallet.virtualTarnel}, {"tarnel_balance", &wallet.tarnel}};
    for (const auto& [key, field] : members) {
        const auto m = it->find(key);
        if (m == it->end() || m->is_null()) continue;
        *field = integerOf(*m);
        if (!*field) {
            why = std::string("\"") + key + "\" is not a 64-bit integer";
            return false;
        }
    }
    out = wallet;
    return true;
}

bool readSharedInventory(const Json& object, std::optional<Json>& out, std::string& why) {
    const auto it = object.find("shared_inventory");
    if (it == object.end() || it->is_null()) return true;
    if (!it->is_object()) {
        why = "\"shared_inventory\" is not an object";
        return false;
    }
    out = *it;
    return true;
}

std::optional<Json> objectOf(std::string_view content, std::string& why) {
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
    if (!readWallet(*object, reply.wallet, why) || !readSharedInventory(*object, reply.sharedInventory, why))
        return std::nullopt;
    return reply;
}

std::optional<LoadReply> ParseLoadReply(std::string_view content, std::string& why) {
    const auto object = objectOf(content, why);
    if (!object) return std::nullopt;
    LoadReply reply;
    if (const auto it = object->find("exists"); it != object->end() && it->is_boolean())
        reply.exists = it->get<bool>() ? LoadReply::Exists::Yes : LoadReply::Exists::No;
    reply.serverTime = serverTimeOf(*object);
    if (!readWallet(*object, reply.wallet, why) || !readSharedInventory(*object, reply.sharedInventory, why))
        return std::nullopt;
    if (const auto it = object->find("snapshot"); it != object->end() && !it->is_null()) {
        if (it->is_string()) {
            const auto& text = it->get_ref<const std::string&>();
            Json inner = Json::parse(text, nullptr, false);
            if (inner.is_discarded()) reply.snapshotUnreadable = !text.empty();
            else reply.snapshot = std::move(inner);
        } else {
            reply.snapshot = *it;
        }
    }
    return reply;
}

std::int32_t ReconciledBalance(std::int64_t server, std::int64_t atSend, std::int64_t now) {
    // Clamped, never wrapped: each term is brought well inside 64 bits before the sum.
    static constexpr std::int64_t Bound = std::int64_t{1} << 61;
    const auto inside = [](std::int64_t v) { return std::clamp<std::int64_t>(v, -Bound, Bound); };
    const std::int64_t value = inside(server) + (inside(now) - inside(atSend));
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

}  // namespace Drevikon::Core::Saves
