#pragma once
// The labour formulas and the labour preview the creature screens show. The preview follows
// its own rules, not the claim's: chance is a sum of percents per chance part with each part's
// own tool, yield a range per part scaled by that part's own tool (see LaborShiftService for
// what a claim pays). Stateless.
#include <cstdint>
#include <string>
#include <utility>

#include "roster/equipment/MorbleEquippedLoadout.h"
#include "roster/labour/InsertionOrderedMap.h"
#include "roster/labour/MorblePartLaborDatabaseSO.h"
#include "roster/model/MorbleModel.h"

namespace Drevikon::Vozerud::Services {

using Configs::LaborResourceType;

struct MorbleResourceYieldSummary {
    LaborResourceType resourceType = LaborResourceType::None;
    int32_t minYield = 0;
    int32_t maxYield = 0;
    int32_t partCount = 0;
    float equippedBonusPercent = 0.0f;
};

struct MorbleLaborSummary {
    std::string morbleId;
    std::string morbleName;
    int32_t morbleLevel = 1;
    Labor::InsertionOrderedMap<LaborResourceType, MorbleResourceYieldSummary> resources;
    float totalLuckyChancePercent = 0.0f;
    int32_t chancePartsCount = 0;
    int32_t gatheringPartsCount = 0;
    int32_t equippedToolsCount = 0;
    int32_t totalPartsCount = 0;
};

class MorbleLaborAffinityService {
public:
    // (5 L, 15 L) with L = max(level, 1).
    static std::pair<int32_t, int32_t> CalculatePartYieldRange(int32_t morbleLevel);
    // L / 10 + 1 percent, real division.
    static float CalculatePartBaseChance(int32_t morbleLevel);
    static float GetToolChanceBonus(int32_t itemTier) { return Configs::MorblePartStageConfig::GetToolChanceBonus(itemTier); }
    // Ears -> Provisions, Mouth -> Armor, Horn -> Backpack, Back -> Gloves, Tail -> Boots; else Helmet.
    static Equipment::MorbleEquipmentSlotType MapPartTypeToSlot(Model::MorblePartType type);
    // Highest item tier the Morble may wear; a Morble without parts counts as stage 0.
    static int32_t GetMaxAllowedItemTier(const Model::MorbleModel* morble);
    static MorbleLaborSummary CalculateMorbleLaborSummary(const Model::MorbleModel* morble,
                                                          const Equipment::MorbleEquippedLoadout* loadout,
                                                          const Configs::MorblePartLaborDatabaseSO* database);

    // Shared by dispatch, claim and preview: the part's config by id, else by type and name,
    // and its stage entry (the part's stage, else stage 0). Null without a database or config.
    static const Configs::MorblePartStageConfig* FindStageConfig(const Configs::MorblePartLaborDatabaseSO* database,
                                                                 const std::string& partId, Model::MorblePartType type,
                                                                 const std::string& partName, int32_t stage);
    // What a part without a gathering stage of its own gathers on a claim: Mouth, Horn, Back and
    // Tail have a material; Eyes and Ears none.
    static LaborResourceType DefaultResourceForPartType(Model::MorblePartType type);
    // Rounding half to even of a single-precision product, as reward amounts are rounded.
    static int32_t RoundHalfToEven(float value);
};

}  // namespace Drevikon::Vozerud::Services
