#pragma once
// One body part of a Morble.
#include <cstdint>
#include <string>

#include "roster/model/MorbleClassType.h"
#include "roster/model/MorblePartType.h"

namespace Drevikon::Vozerud::Model {

struct MorblePartModel {
    // Creature id, "_" and the part type: as the source sent it for backend and API parts,
    // the lower-case type name for built-in starters.
    std::string id;
    // Display name, searched by the roster filter and matched by the part labour lookups.
    std::string name;
    MorblePartType type = MorblePartType::Eyes;
    MorbleClassType classType = MorbleClassType::Beast;
    int32_t stage = 0;
    // Special-genes text; non-empty marks a special part.
    std::string specialType;

    bool operator==(const MorblePartModel&) const = default;
};

}  // namespace Drevikon::Vozerud::Model
