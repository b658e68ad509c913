#pragma once
// Saved form of where an element stands and whether it is still locked.
#include <optional>

#include "core/field/GridPoint.h"
#include "core/field/SavedJson.h"

namespace Blendora::Core::FieldElements {

struct SavedInfoParameters {
    GridPoint LogicPosition;  // "p"
    bool IsBlocked = false;   // "b"

    SavedJson::Json ToJson() const;
    static std::optional<SavedInfoParameters> FromJson(const SavedJson::Json& json);

    bool operator==(const SavedInfoParameters&) const = default;
};

}  // namespace Blendora::Core::FieldElements
