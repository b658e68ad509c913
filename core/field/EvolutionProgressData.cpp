/*
 * Converts one chain's progress to a JSON object and back.
 */
#include "core/field/EvolutionProgressData.h"

namespace Blendora::Core::Evolutions {

using FieldElements::SavedJson;

SavedJson::Json EvolutionProgressData::ToJson() const {
    SavedJson::Json json = SavedJson::Json::object();
    json["id"] = SavedJson::Text(EvolutionId);
    json["p"] = Progress;
    return json;
}

std::optional<EvolutionProgressData> EvolutionProgressData::FromJson(const SavedJson::Json& json) {
    if (!json.is_object()) return std::nullopt;
    EvolutionProgressData data;
    // One member that fails to read rejects the whole record, so a caller gets either a complete
    // result or nothing.
    if (!SavedJson::Read(json, "id", data.EvolutionId) || !SavedJson::Read(json, "p", data.Progress))
        return std::nullopt;
    return data;
}

}  // namespace Blendora::Core::Evolutions
