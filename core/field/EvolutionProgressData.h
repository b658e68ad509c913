#pragma once
// How far the player has come along one evolution chain.
#include <cstdint>
#include <optional>
#include <string>

#include "core/field/SavedJson.h"

namespace Blendora::Core::Evolutions {

struct EvolutionProgressData {
    std::optional<std::string> EvolutionId;  // "id", the chain's id
    std::int32_t Progress = 0;               // "p", discovered elements from the chain's first

    FieldElements::SavedJson::Json ToJson() const;
    static std::optional<EvolutionProgressData> FromJson(const FieldElements::SavedJson::Json& json);

    bool operator==(const EvolutionProgressData&) const = default;
};

}  // namespace Blendora::Core::Evolutions
