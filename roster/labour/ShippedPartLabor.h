#pragma once
// The part labour configs the game ships: one for every starter part and one for every class
// and part type a Morble's genes can carry ("Beast Eyes" ... "Dusk Tail", the names parts are
// given when a Morble comes without a part list). The table is written by
// tools/roster/generate_roster.py beside the starters, so part names cannot drift.
#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "roster/labour/MorblePartLaborDatabaseSO.h"

namespace Drevikon::Vozerud::Configs {

inline constexpr size_t ShippedStageCount = 6;

struct ShippedStageEntry {
    int32_t stage;
    int32_t cardId;
    MorbleLaborPerkType perkType;
    LaborResourceType primaryResource;
    float luckyProcBonusPercent;
    float durationReductionPercent;
    std::string_view description;
    int32_t dungeonPower;
};

struct ShippedPartLaborEntry {
    std::string_view partName;
    Model::MorblePartType partType;
    Model::MorbleClassType classType;
    bool isStarterPart;
    std::string_view laborToolChain;
    std::string_view dungeonToolChain;
    std::array<ShippedStageEntry, ShippedStageCount> stages;
};

const std::vector<ShippedPartLaborEntry>& ShippedPartLaborEntries();

// A new database of the shipped configs (its lookups are built on first use).
std::shared_ptr<MorblePartLaborDatabaseSO> MakeShippedPartLaborDatabase();

}  // namespace Drevikon::Vozerud::Configs
