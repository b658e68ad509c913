/*
 * Converts running shifts to ordered JSON and back. Writing builds each object member by member,
 * so the order of the assignments is the stored order. Reading goes from the text through the
 * wrapper object and the list to the single shift, and a failure travels back up as an empty
 * optional, with the shift's index added by the list. The reason is written only on failure, and
 * passing null for it is allowed.
 */
#include "roster/labour/LaborShiftJson.h"

#include "core/utils/JsonMembers.h"
#include "roster/model/JsonInt32.h"

namespace Drevikon::Vozerud::Labor {

using Json = nlohmann::ordered_json;
using Blendora::Core::Utils::JsonRecordReader;

namespace {

bool setWhy(std::string* whyNot, std::string why) {
    if (whyNot) *whyNot = std::move(why);
    return false;
}

}  // namespace

Json ShiftToJson(const LaborShiftActive& shift) {
    Json parts = Json::array();
    for (const auto& part : shift.parts) {
        Json p;
        p["partId"] = part.partId;
        p["partName"] = part.partName;
        p["partType"] = static_cast<int32_t>(part.partType);
        p["stage"] = part.stage;
        p["classType"] = static_cast<int32_t>(part.classType);
        parts.push_back(std::move(p));
    }
    Json out;
    out["morbleId"] = shift.morbleId;
    out["morbleName"] = shift.morbleName;
    out["morbleClass"] = static_cast<int32_t>(shift.morbleClass);
    out["shiftType"] = static_cast<int32_t>(shift.shiftType);
    out["parts"] = std::move(parts);
    out["startTimeUtcTicks"] = shift.startTimeUtcTicks;
    // The library stores floating-point numbers as double, and a plainly widened float prints its
    // binary tail: 0.015f would come out as 0.014999999664723873.
    out["durationSeconds"] = Model::ShortestFloatAsDouble(shift.durationSeconds);
    out["morbleLevel"] = shift.morbleLevel;
    out["luckyProcChance"] = Model::ShortestFloatAsDouble(shift.luckyProcChance);
    out["yieldBonusPercent"] = Model::ShortestFloatAsDouble(shift.yieldBonusPercent);
    out["luckyProcBonusPercent"] = Model::ShortestFloatAsDouble(shift.luckyProcBonusPercent);
    out["dungeonSuccessRate"] = Model::ShortestFloatAsDouble(shift.dungeonSuccessRate);
    out["isCompletedManual"] = shift.isCompletedManual;
    return out;
}

// Null entries are left out, so positions in the array need not match the vector.
Json ShiftListToJson(const std::vector<const LaborShiftActive*>& shifts) {
    Json list = Json::array();
    for (const auto* shift : shifts)
        if (shift) list.push_back(ShiftToJson(*shift));
    return list;
}

std::optional<LaborShiftActive> ShiftFromJson(const Json& value, std::string* whyNot) {
    if (!value.is_object()) {
        setWhy(whyNot, "a shift is not an object");
        return std::nullopt;
    }
    LaborShiftActive shift;
    std::string why;
    JsonRecordReader r(value, "", why, Blendora::Core::Utils::LaborShiftMembers);
    r.text("morbleId", shift.morbleId);
    r.text("morbleName", shift.morbleName);
    r.enumeration("morbleClass", shift.morbleClass);
    r.enumeration("shiftType", shift.shiftType);
    if (const Json* parts = r.member("parts")) {
        if (!parts->is_array()) r.fail("parts", "is not a list");
        // A failure recorded above keeps the loop from starting, so a non-list is not indexed; the
        // refusal itself waits for the r.ok() test after the last field.
        for (size_t i = 0; r.ok() && parts->is_array() && i < parts->size(); ++i) {
            const Json& p = (*parts)[i];
            const std::string where = "parts[" + std::to_string(i) + "]";
            if (!p.is_object()) {
                r.fail(where, "is not an object");
                break;
            }
            LaborShiftPartInfo part;
            std::string partWhy;
            JsonRecordReader pr(p, where + ".", partWhy, Blendora::Core::Utils::LaborShiftMembers);
            pr.text("partId", part.partId);
            pr.text("partName", part.partName);
            pr.enumeration("partType", part.partType);
            pr.int32("stage", part.stage);
            pr.enumeration("classType", part.classType);
            // Each part has a reader of its own, and r knows nothing of its failures, so the
            // outcome must be tested here or a damaged part would join the list. The prefix given
            // to the reader names the place, parts[2] being the third part.
            if (!pr.ok()) {
                setWhy(whyNot, partWhy);
                return std::nullopt;
            }
            shift.parts.push_back(std::move(part));
        }
    }
    r.int64("startTimeUtcTicks", shift.startTimeUtcTicks);
    r.real("durationSeconds", shift.durationSeconds);
    r.int32("morbleLevel", shift.morbleLevel);
    r.real("luckyProcChance", shift.luckyProcChance);
    r.real("yieldBonusPercent", shift.yieldBonusPercent);
    r.real("luckyProcBonusPercent", shift.luckyProcBonusPercent);
    r.real("dungeonSuccessRate", shift.dungeonSuccessRate);
    r.boolean("isCompletedManual", shift.isCompletedManual);
    if (!r.ok()) {
        setWhy(whyNot, why);
        return std::nullopt;
    }
    return shift;
}

std::optional<std::vector<LaborShiftActive>> ShiftListFromJson(const Json& value, std::string* whyNot) {
    if (!value.is_array()) {
        setWhy(whyNot, "the shift list is not a list");
        return std::nullopt;
    }
    std::vector<LaborShiftActive> shifts;
    shifts.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
        std::string why;
        // The index counts from zero, so a failure in the second shift is reported as shift 1. The
        // shifts already read are dropped with it.
        auto shift = ShiftFromJson(value[i], &why);
        if (!shift) {
            setWhy(whyNot, "shift " + std::to_string(i) + ": " + why);
            return std::nullopt;
        }
        shifts.push_back(std::move(*shift));
    }
    return shifts;
}

std::optional<std::vector<LaborShiftActive>> ParseShiftListWrapper(std::string_view text, std::string* whyNot) {
    // With exceptions switched off by the last argument, malformed text yields a discarded value,
    // which has to be tested before any other use.
    Json root = Json::parse(text.begin(), text.end(), nullptr, false);
    if (root.is_discarded()) {
        setWhy(whyNot, "the text is not JSON");
        return std::nullopt;
    }
    if (!root.is_object()) {
        setWhy(whyNot, "the text is not an object");
        return std::nullopt;
    }
    const auto it = root.find("shifts");
    // An empty vector means there were no shifts, which callers must keep apart from a failed
    // read: LoadActiveShifts deletes the stored entry after the first and keeps it after the
    // second.
    if (it == root.end() || it->is_null()) return std::vector<LaborShiftActive>{};
    return ShiftListFromJson(*it, whyNot);
}

std::string WriteShiftListWrapper(const std::vector<const LaborShiftActive*>& shifts) {
    Json root;
    root["shifts"] = ShiftListToJson(shifts);
    return root.dump();
}

}  // namespace Drevikon::Vozerud::Labor
