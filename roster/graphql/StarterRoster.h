#pragma once
// The nine built-in starters: the roster's first source and its fallback when nothing else is
// known. The table is written by tools/roster/generate_roster.py, which also writes every
// content file that names a starter part, so part names and labour configs cannot drift.
#include <array>
#include <string_view>
#include <vector>

#include "roster/model/MorbleModel.h"

namespace Drevikon::Vozerud::Services {

inline constexpr size_t StarterCount = 9;
inline constexpr size_t StarterPartCount = 6;

struct StarterPartDefinition {
    std::string_view name;
    Model::MorblePartType type;
    Model::MorbleClassType classType;
};

struct StarterDefinition {
    std::string_view id;
    std::string_view name;
    Model::MorbleClassType morbleClass;
    std::string_view title;
    std::array<StarterPartDefinition, StarterPartCount> parts;
};

const std::array<StarterDefinition, StarterCount>& StarterDefinitions();

// One starter Morble: stage 1, starter flag set, the given genes; each part gets the id
// <starter id>_<lower-case type name> and stage 0.
Model::MorbleModelPtr BuildStarter(std::string_view id, std::string_view name, Model::MorbleClassType cls,
                                   std::string_view title, std::string_view genes,
                                   const std::array<StarterPartDefinition, StarterPartCount>& parts);

// Nine new objects on every call, in table order.
std::vector<Model::MorbleModelPtr> GetFallbackStarterVozerud();

}  // namespace Drevikon::Vozerud::Services
