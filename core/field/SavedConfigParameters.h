#pragma once
// Saved form of what an element is: its kind's id and its chain's id.
#include <optional>
#include <string>

#include "core/field/SavedJson.h"

namespace Blendora::Core::FieldElements {

struct SavedConfigParameters {
    std::optional<std::string> ElementId;    // "id"
    std::optional<std::string> EvolutionId;  // "eid", nothing when in no chain

    SavedJson::Json ToJson() const;
    static std::optional<SavedConfigParameters> FromJson(const SavedJson::Json& json);

    bool operator==(const SavedConfigParameters&) const = default;
};

}  // namespace Blendora::Core::FieldElements
