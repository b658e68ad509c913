#pragma once
// Saved form of a generator's charge state; the rest is recomputed by the generator rules.
#include <cstdint>
#include <optional>

#include "core/field/SavedJson.h"

namespace Blendora::Core::FieldElements {

class IGeneratorParameters;

struct SavedGeneratorParameters {
    std::int32_t AvailableToDrop = 0;    // "a"
    std::int64_t StartChargingTime = 0;  // "s", Unix seconds, 0 = not charging
    std::int32_t DroppedElements = 0;    // "d"
    std::int32_t ChargedCount = 0;       // "c"

    void CopyFrom(const IGeneratorParameters& live);

    SavedJson::Json ToJson() const;
    static std::optional<SavedGeneratorParameters> FromJson(const SavedJson::Json& json);

    bool operator==(const SavedGeneratorParameters&) const = default;
};

}  // namespace Blendora::Core::FieldElements
