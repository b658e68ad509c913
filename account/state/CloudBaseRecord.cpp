#include "account/state/CloudBaseRecord.h"

#include <limits>

#include "engine/log/Log.h"

namespace Drevikon::Core::Saves {

namespace {

using Json = nlohmann::ordered_json;

constexpr auto kMaxBalance = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());

Json baseJson(const CloudBaseRecord::Base& base) {
    return {{"snapshotStamp", base.snapshotStamp}, {"gold", base.gold}, {"virtualTarnel", base.virtualTarnel}};
}

// A confirmed base may have no stamp (the backend held no game when it was learnt); a send
// always has one.
std::optional<CloudBaseRecord::Base> readBase(const Json& value, bool mayHaveNoStamp) {
    if (!value.is_object()) return std::nullopt;
    const auto stamp = value.find("snapshotStamp");
    const auto gold = value.find("gold");
    const auto virtualTarnel = value.find("virtualTarnel");
    if (stamp == value.end() || !stamp->is_string() || gold == value.end() || !gold->is_number_integer() ||
        virtualTarnel == value.end() || !virtualTarnel->is_number_integer())
        return std::nullopt;
    // An unsigned above 63 bits is no balance.
    if ((gold->is_number_unsigned() && gold->get<std::uint64_t>() > kMaxBalance) ||
        (virtualTarnel->is_number_unsigned() && virtualTarnel->get<std::uint64_t>() > kMaxBalance))
        return std::nullopt;
    CloudBaseRecord::Base base{stamp->get<std::string>(), gold->get<std::int64_t>(), virtualTarnel->get<std::int64_t>()};
    if ((base.snapshotStamp.empty() && !mayHaveNoStamp) || base.snapshotStamp.size() > CloudBaseRecord::MaxStampBytes)
        return std::nullopt;
    return base;
}

}  // namespace

std::optional<CloudBaseRecord::Base> CloudBaseRecord::BaseFor(std::string_view cloudStamp) const {
    // A backend holding no game still holds none of the base learnt when it held none.
    if (cloudStamp.empty()) return confirmed.snapshotStamp.empty() ? std::optional<Base>(confirmed) : std::nullopt;
    // A call whose reply was lost landed when the backend holds its snapshot.
    if (unconfirmed && unconfirmed->snapshotStamp == cloudStamp) return unconfirmed;
    if (confirmed.snapshotStamp == cloudStamp) return confirmed;
    return std::nullopt;
}

std::string SnapshotStampOf(const Json& snapshot) {
    if (!snapshot.is_object()) return {};
    const auto header = snapshot.find("header");
    if (header == snapshot.end() || !header->is_object()) return {};
    const auto ticks = header->find("timestampUtcTicks");
    const auto seed = header->find("sessionSeed");
    if (ticks == header->end() || !ticks->is_number_integer() || seed == header->end() || !seed->is_string()) return {};
    return std::to_string(ticks->get<std::int64_t>()) + "/" + seed->get<std::string>();
}

std::string WithCloudBase(std::string snapshotText, const CloudBaseRecord& record) {
    const auto end = snapshotText.find_last_of('}');
    if (end == std::string::npos) return snapshotText;
    Json value = {{"confirmed", baseJson(record.confirmed)}};
    if (record.unconfirmed) value["unconfirmed"] = baseJson(*record.unconfirmed);
    const auto last = end == 0 ? std::string::npos : snapshotText.find_last_not_of(" \t\r\n", end - 1);
    const bool firstMember = last == std::string::npos || snapshotText[last] == '{';
    snapshotText.insert(end, std::string(firstMember ? "" : ",") + "\"" + CloudBaseRecord::Member + "\":" + value.dump());
    return snapshotText;
}

std::optional<CloudBaseRecord> ReadCloudBase(std::string_view fileText) {
    // The record is the text's last member (a key can appear in JSON text only as a key): only
    // that tail is parsed, not the whole snapshot before it.
    const std::string key = std::string("\"") + CloudBaseRecord::Member + "\":";
    const auto at = fileText.rfind(key);
    if (at == std::string_view::npos) return std::nullopt;
    const auto refuse = [] {
        engine::Log::warning("[CloudBaseRecord] The local file's cloud base is damaged; the cloud's state is taken.");
        return std::nullopt;
    };
    const auto from = at + key.size();
    const auto end = fileText.find_last_of('}');
    if (end == std::string_view::npos || end < from) return refuse();
    const Json member = Json::parse(fileText.substr(from, end - from), nullptr, false);
    if (!member.is_object()) return refuse();
    const auto confirmed = member.find("confirmed");
    if (confirmed == member.end()) return refuse();
    auto base = readBase(*confirmed, true);
    if (!base) return refuse();
    CloudBaseRecord record;
    record.confirmed = std::move(*base);
    if (const auto unconfirmed = member.find("unconfirmed"); unconfirmed != member.end()) {
        auto send = readBase(*unconfirmed, false);
        if (!send) return refuse();
        record.unconfirmed = std::move(*send);
    }
    return record;
}

}  // namespace Drevikon::Core::Saves
