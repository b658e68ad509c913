/*
 * Writes the position and the lock flag as one JSON object and reads them back, leaving the
 * position's own format to GridPoint.
 */
#include "core/field/SavedInfoParameters.h"

namespace Blendora::Core::FieldElements {

SavedJson::Json SavedInfoParameters::ToJson() const {
    SavedJson::Json json = SavedJson::Json::object();
    json["p"] = LogicPosition.ToJson();
    json["b"] = IsBlocked;
    return json;
}

std::optional<SavedInfoParameters> SavedInfoParameters::FromJson(const SavedJson::Json& json) {
    if (!json.is_object()) return std::nullopt;
    SavedInfoParameters saved;
    // An absent or null "p" keeps the default position; one that is present but unreadable rejects
    // the whole record.
    if (const SavedJson::Json* point = SavedJson::Find(json, "p")) {
        auto read = GridPoint::FromJson(*point);
        if (!read) return std::nullopt;
        saved.LogicPosition = *read;
    }
    if (!SavedJson::Read(json, "b", saved.IsBlocked)) return std::nullopt;
    return saved;
}

}  // namespace Blendora::Core::FieldElements
