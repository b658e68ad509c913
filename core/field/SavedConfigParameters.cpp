/*
 * Turns the two ids into a JSON object and back; both keys are always written, with null for a
 * missing id.
 */
#include "core/field/SavedConfigParameters.h"

namespace Blendora::Core::FieldElements {

SavedJson::Json SavedConfigParameters::ToJson() const {
    SavedJson::Json json = SavedJson::Json::object();
    json["id"] = SavedJson::Text(ElementId);
    json["eid"] = SavedJson::Text(EvolutionId);
    return json;
}

std::optional<SavedConfigParameters> SavedConfigParameters::FromJson(const SavedJson::Json& json) {
    if (!json.is_object()) return std::nullopt;
    SavedConfigParameters saved;
    // An absent or null key leaves its id empty and still succeeds; a value that is not text
    // rejects the whole record.
    if (!SavedJson::Read(json, "id", saved.ElementId) || !SavedJson::Read(json, "eid", saved.EvolutionId))
        return std::nullopt;
    return saved;
}

}  // namespace Blendora::Core::FieldElements
