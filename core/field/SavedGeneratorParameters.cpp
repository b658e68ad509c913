/*
 * Takes a snapshot of four values from a live generator and converts it to and from a JSON object
 * with short keys. Later changes to the generator do not reach the snapshot.
 */
#include "core/field/SavedGeneratorParameters.h"

#include "core/field/IGeneratorParameters.h"

namespace Blendora::Core::FieldElements {

void SavedGeneratorParameters::CopyFrom(const IGeneratorParameters& live) {
    AvailableToDrop = live.AvailableToDrop();
    StartChargingTime = live.StartChargingTime();
    DroppedElements = live.DroppedElements();
    ChargedCount = live.ChargedCount();
}

SavedJson::Json SavedGeneratorParameters::ToJson() const {
    SavedJson::Json json = SavedJson::Json::object();
    json["a"] = AvailableToDrop;
    json["s"] = StartChargingTime;
    json["d"] = DroppedElements;
    json["c"] = ChargedCount;
    return json;
}

std::optional<SavedGeneratorParameters> SavedGeneratorParameters::FromJson(const SavedJson::Json& json) {
    if (!json.is_object()) return std::nullopt;
    SavedGeneratorParameters saved;
    // Reading stops at the first key that fails, and the half-filled record is dropped. Absent
    // keys keep their 0, so {"a": 3} gives 3 for AvailableToDrop and 0 for the rest.
    if (!SavedJson::Read(json, "a", saved.AvailableToDrop) || !SavedJson::Read(json, "s", saved.StartChargingTime) ||
        !SavedJson::Read(json, "d", saved.DroppedElements) || !SavedJson::Read(json, "c", saved.ChargedCount))
        return std::nullopt;
    return saved;
}

}  // namespace Blendora::Core::FieldElements
