#pragma once
// Saved form of a generator's opening state.
#include <cstdint>
#include <optional>

#include "core/field/SavedJson.h"

namespace Blendora::Core::FieldElements {

class IGeneratorOpenParameters;

struct SavedGeneratorOpenParameters {
    std::int64_t StartOpeningTime = 0;  // "s", Unix seconds, 0 = not started

    void CopyFrom(const IGeneratorOpenParameters& live);

    SavedJson::Json ToJson() const;
    static std::optional<SavedGeneratorOpenParameters> FromJson(const SavedJson::Json& json);

    bool operator==(const SavedGeneratorOpenParameters&) const = default;
};

}  // namespace Blendora::Core::FieldElements
