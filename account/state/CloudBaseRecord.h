#pragma once
// What the device knows of its account's cloud state, kept in the sealed local snapshot file as
// one more member beside the snapshot's nine parts (a member the snapshot's readers ignore, so
// older builds read the file as before, and a file without it reads as having none).
//
// Saved: the stamp of the snapshot the backend holds as far as this device knows (its header's
// game-clock ticks and seed; empty while it holds none), the wallet base measured from it, and the last synchronisation
// whose outcome is unknown (what it measured its deltas at and its snapshot's stamp). A backend
// that still holds one of those snapshots at the next start holds nothing newer than this
// file: the file stays and its unsent changes go out, measured from the stored base.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace Drevikon::Core::Saves {

struct CloudBaseRecord {
    static constexpr const char* Member = "deviceCloudBase";
    // Far above any stamp ("<ticks>/<seed>").
    static constexpr std::size_t MaxStampBytes = 256;

    struct Base {
        std::string snapshotStamp;
        std::int64_t gold = 0;
        std::int64_t virtualTarnel = 0;

        bool operator==(const Base&) const = default;
    };
    Base confirmed;
    std::optional<Base> unconfirmed;

    // The base measured from the snapshot the backend holds; none when it is neither. A backend
    // that holds no game ("") matches a confirmed base learnt while it held none.
    std::optional<Base> BaseFor(std::string_view cloudStamp) const;

    bool operator==(const CloudBaseRecord&) const = default;
};

// What tells one sent snapshot from another: its header's game-clock stamp and seed; empty
// when it has none.
std::string SnapshotStampOf(const nlohmann::ordered_json& snapshot);

// The snapshot's stored text (compact, one object) with the record added as its last member.
std::string WithCloudBase(std::string snapshotText, const CloudBaseRecord& record);
// The record of a local file's text; none when the text has none or holds a damaged one.
std::optional<CloudBaseRecord> ReadCloudBase(std::string_view fileText);

}  // namespace Drevikon::Core::Saves
