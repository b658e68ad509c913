#pragma once
// The saved form of one board or inventory element: four small records under one- and
// two-letter keys, in this order. Every member is written; an absent record as null:
//   {"cp":{"id":"…","eid":"…"},"ip":{"p":{"X":2,"Y":3},"b":false},"gp":{"a":6,"s":0,"d":3,"c":0},"go":null}
#include <optional>

#include "core/field/SavedConfigParameters.h"
#include "core/field/SavedGeneratorOpenParameters.h"
#include "core/field/SavedGeneratorParameters.h"
#include "core/field/SavedInfoParameters.h"
#include "core/field/SavedJson.h"

namespace Blendora::Core::FieldElements {

struct FieldElementData {
    std::optional<SavedConfigParameters> ConfigParameters;                 // "cp"
    std::optional<SavedInfoParameters> InfoParameters;                     // "ip"
    std::optional<SavedGeneratorParameters> GeneratorParameters;           // "gp", none for a non-generator
    std::optional<SavedGeneratorOpenParameters> GeneratorOpenParameters;   // "go", none once open

    SavedJson::Json ToJson() const;
    // Missing members keep their defaults, unknown keys are ignored; nothing when the value
    // is not an object or a member has the wrong kind.
    static std::optional<FieldElementData> FromJson(const SavedJson::Json& json);

    bool operator==(const FieldElementData&) const = default;
};

}  // namespace Blendora::Core::FieldElements
