#pragma once
// Running shifts in their stored form: one object per shift with the record's field names in
// record order, enumerations as integers, the start as an integer of ticks. Used by the cloud
// snapshot's labour list, the obsolete stored preference ({"shifts": [...]}) and the sandbox
// session's local copy.
//
// Reading is all or nothing: a list with one unreadable shift (a member of the wrong kind, a
// number out of its field's range, a non-finite float) is refused whole with the reason, so a
// damaged text never half-replaces the running shifts. Missing members keep their defaults.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "roster/labour/LaborShiftRecords.h"

namespace Drevikon::Vozerud::Labor {

nlohmann::ordered_json ShiftToJson(const LaborShiftActive& shift);
nlohmann::ordered_json ShiftListToJson(const std::vector<const LaborShiftActive*>& shifts);

std::optional<LaborShiftActive> ShiftFromJson(const nlohmann::ordered_json& value, std::string* whyNot = nullptr);
// A JSON array of shifts.
std::optional<std::vector<LaborShiftActive>> ShiftListFromJson(const nlohmann::ordered_json& value, std::string* whyNot = nullptr);
// The text of an object {"shifts": [...]}; a missing or null list reads as no shifts.
std::optional<std::vector<LaborShiftActive>> ParseShiftListWrapper(std::string_view text, std::string* whyNot = nullptr);
std::string WriteShiftListWrapper(const std::vector<const LaborShiftActive*>& shifts);

}  // namespace Drevikon::Vozerud::Labor
