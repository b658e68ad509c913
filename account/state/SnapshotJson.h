#pragma once
// The binding JSON form of the whole-game snapshot (stored by the backend, read on other
// devices): one object with the nine parts in order, every record an object with all its fields
// in declaration order, keys exactly the field names; integers in full (ticks need 64 bits);
// nothing omitted and nothing null (a missing text is "", a missing list [], an empty loadout
// slot an item object with default values); compact, with no white space between tokens.
//
// Reading takes the same form as outside input: a missing member keeps its default (a missing
// part is a fresh default part), a null member too, unknown members are ignored, and a member
// of the wrong kind or out of its field's range refuses the whole text with the reason, so a
// damaged snapshot never half-reads. Empty (or blank) text is no tree, not a failure.
//
//   std::string text = WriteSnapshotJson(snapshot);
//   SnapshotReadResult r = ReadSnapshotJson(text);
//   if (r.status == SnapshotReadStatus::Ok) use(*r.snapshot);
//   else if (r.status == SnapshotReadStatus::Invalid) log(r.error);
//
// The cloud calls carry the snapshot as a JSON value: SnapshotToJson and ReadSnapshot take and
// give the same form as a token tree.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "account/state/PlayerGameStateSnapshot.h"

namespace Drevikon::Core::Saves {

enum class SnapshotReadStatus { Ok, Empty, Invalid };

struct SnapshotReadResult {
    SnapshotReadStatus status = SnapshotReadStatus::Empty;
    std::optional<PlayerGameStateSnapshot> snapshot;  // set only for Ok
    std::string error;                                // why, for Invalid
};

// The stored form: compact, ordered keys.
std::string WriteSnapshotJson(const PlayerGameStateSnapshot& snapshot);
// The same content indented by two blanks (diagnostics only).
std::string WriteSnapshotJsonIndented(const PlayerGameStateSnapshot& snapshot);
// The same content as a token tree (for request bodies); dump() of it is WriteSnapshotJson.
nlohmann::ordered_json SnapshotToJson(const PlayerGameStateSnapshot& snapshot);

SnapshotReadResult ReadSnapshotJson(std::string_view text);
// A token tree: null reads as Empty, anything but an object as Invalid.
SnapshotReadResult ReadSnapshot(const nlohmann::ordered_json& value);

}  // namespace Drevikon::Core::Saves
