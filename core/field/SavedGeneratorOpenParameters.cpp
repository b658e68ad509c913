/*
 * Copies a generator's opening time out of the live parameters and converts it to and from a JSON
 * object with one key.
 */
#include "core/field/SavedGeneratorOpenParameters.h"

#include "core/field/IGeneratorOpenParameters.h"

namespace Blendora::Core::FieldElements {

void SavedGeneratorOpenParameters::CopyFrom(const IGeneratorOpenParameters& live) {
    StartOpeningTime = live.StartOpeningTime();
}

SavedJson::Json SavedGeneratorOpenParameters::ToJson() const {
    SavedJson::Json json = SavedJson::Json::object();
    json["s"] = StartOpeningTime;
    return json;
}

std::optional<SavedGeneratorOpenParameters> SavedGeneratorOpenParameters::FromJson(const SavedJson::Json& json) {
    if (!json.is_object()) return std::nullopt;
    SavedGeneratorOpenParameters saved;
    // A missing "s" keeps the default 0, so an empty object reads as not started.
    if (!SavedJson::Read(json, "s", saved.StartOpeningTime)) return std::nullopt;
    return saved;
}

}  // namespace Blendora::Core::FieldElements
