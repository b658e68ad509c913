#pragma once
// One stage of a body part's labour config: what a part of that stage does on a labour shift
// (gathers its primary material, or adds lucky chance), how much it shortens a shift, and the
// dungeon values the editor authors. Also the two tier tables every part shares.
#include <cstdint>
#include <string>
#include <utility>

#include "roster/materials/LaborResourceType.h"

namespace Drevikon::Vozerud::Configs {

enum class MorbleLaborPerkType : int32_t {
    ResourceGathering = 0,
    LuckyChance = 1,
};

struct MorblePartStageConfig {
    int32_t stage = 0;
    std::string stageLabel;
    int32_t cardId = 0;
    MorbleLaborPerkType perkType = MorbleLaborPerkType::ResourceGathering;
    LaborResourceType primaryResource = LaborResourceType::None;
    // Authored; nothing reads them.
    int32_t yieldMin = 0;
    int32_t yieldMax = 0;
    // Percent of lucky chance a gathering stage adds at dispatch (0..25).
    float luckyProcBonusPercent = 0.0f;
    // Percent a shift is shortened by (0..50).
    float durationReductionPercent = 0.0f;
    std::string customPerkDescription;
    // Authored; nothing reads them.
    int32_t dungeonPower = 10;
    float dungeonDangerResistance = 0.0f;
    std::string dungeonSpecialTrait;

    // (min, max) item tier a part of that stage may wear; the minimum is always 4.
    static std::pair<int32_t, int32_t> GetTierRange(int32_t stage, bool isCollectible = false, int32_t collectibleLevel = 0);
    // Percent of lucky chance a tool of that tier adds in the preview; 0 outside 4..10.
    static float GetToolChanceBonus(int32_t itemTier);

    std::pair<int32_t, int32_t> TierRange() const { return GetTierRange(stage); }
    int32_t minItemTier() const { return TierRange().first; }
    int32_t maxItemTier() const { return TierRange().second; }
};

struct MorblePartLaborStageConfig : MorblePartStageConfig {};

}  // namespace Drevikon::Vozerud::Configs
