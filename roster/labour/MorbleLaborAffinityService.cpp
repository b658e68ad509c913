/*
 * Turns a creature's parts, its loadout and the part configs into one summary of material yields
 * and lucky chance. For each part the summary pass picks a perk and a material, from the config
 * stage when one is found and by part type otherwise, then adds to the chance total or to that
 * material's entry. The smaller functions are the rules this pass draws on. GetMaxAllowedItemTier
 * stands apart: the summary does not check a tool against it.
 */
#include "roster/labour/MorbleLaborAffinityService.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Drevikon::Vozerud::Services {

namespace {
// Adds in 64 bits and clamps, because overflow of a signed 32-bit sum is undefined: 2147483647 + 1
// stays 2147483647.
int32_t saturatedAdd(int32_t a, int32_t b) {
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{a} + b, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}
}  // namespace

using Configs::MorbleLaborPerkType;
using Equipment::MorbleEquipmentSlotType;
using Model::MorblePartType;

std::pair<int32_t, int32_t> MorbleLaborAffinityService::CalculatePartYieldRange(int32_t morbleLevel) {
    // Levels come from outside data: held where 15 L still fits.
    const int64_t level = std::clamp<int64_t>(morbleLevel, 1, std::numeric_limits<int32_t>::max() / 15);
    // The largest level let through is 143165576, and 15 times that is 2147483640. Level 3 gives
    // 15 to 45.
    return {static_cast<int32_t>(5 * level), static_cast<int32_t>(15 * level)};
}

float MorbleLaborAffinityService::CalculatePartBaseChance(int32_t morbleLevel) {
    // Level 10 gives 2.0 percent and level 1 gives 1.1.
    return static_cast<float>(std::max(morbleLevel, 1)) / 10.0f + 1.0f;
}

MorbleEquipmentSlotType MorbleLaborAffinityService::MapPartTypeToSlot(MorblePartType type) {
    const auto value = static_cast<int32_t>(type);
    // The cast relies on part types 1 to 5 and their slots having the same numbers; renumbering
    // either enum would move tools to other parts without a compile error.
    return value >= 1 && value <= 5 ? static_cast<MorbleEquipmentSlotType>(value) : MorbleEquipmentSlotType::Helmet;
}

int32_t MorbleLaborAffinityService::GetMaxAllowedItemTier(const Model::MorbleModel* morble) {
    if (!morble) return 5;
    int32_t highest = 0;
    for (const auto& part : morble->parts) {
        // One part with a special type settles the cap at once, whatever the stages of the others.
        if (!part.specialType.empty()) return 10;
        highest = std::max(highest, part.stage);
    }
    // The highest part stage decides, so stages 0, 2 and 1 together give 8.
    switch (highest) {
        case 0: return 5;
        case 1: return 7;
        case 2: return 8;
        default: return 10;
    }
}

const Configs::MorblePartStageConfig* MorbleLaborAffinityService::FindStageConfig(
    const Configs::MorblePartLaborDatabaseSO* database, const std::string& partId, MorblePartType type,
    const std::string& partName, int32_t stage) {
    if (!database) return nullptr;
    auto config = database->GetPart(partId);
    // Needed for parts whose id matches nothing, such as the shipped configs, which carry no id.
    if (!config) config = database->GetPart(type, partName);
    // The local shared pointer ends here, so the returned pointer is valid only as long as the
    // database keeps this config.
    return config ? config->GetStageOrFirst(stage) : nullptr;
}

LaborResourceType MorbleLaborAffinityService::DefaultResourceForPartType(MorblePartType type) {
    switch (type) {
        case MorblePartType::Mouth: return LaborResourceType::CropFreshVegetables;
        case MorblePartType::Horn: return LaborResourceType::OreIron;
        case MorblePartType::Back: return LaborResourceType::WoodPine;
        case MorblePartType::Tail: return LaborResourceType::ArcaneSpiritClay;
        default: return LaborResourceType::None;
    }
}

int32_t MorbleLaborAffinityService::RoundHalfToEven(float value) {
    const double rounded = std::nearbyint(static_cast<double>(value));  // default mode: to nearest, ties to even
    // The negated test also catches NaN, for which the comparison is false; casting NaN to an
    // integer is undefined.
    if (!(rounded > std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    if (rounded >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(rounded);
}

MorbleLaborSummary MorbleLaborAffinityService::CalculateMorbleLaborSummary(const Model::MorbleModel* morble,
                                                                           const Equipment::MorbleEquippedLoadout* loadout,
                                                                           const Configs::MorblePartLaborDatabaseSO* database) {
    MorbleLaborSummary summary;
    if (!morble) {
        summary.morbleName = "Unknown";
        summary.morbleLevel = 1;
        return summary;
    }
    summary.morbleId = morble->id;
    summary.morbleName = morble->CleanName();
    if (summary.morbleName.empty()) summary.morbleName = "Unknown";
    // The Morble's own stage serves as the level in the formulas, while part.stage only picks the
    // config entry.
    const int32_t level = std::max(morble->stage, 1);
    summary.morbleLevel = level;
    summary.totalPartsCount = static_cast<int32_t>(morble->parts.size());

    for (const auto& part : morble->parts) {
        auto perk = MorbleLaborPerkType::ResourceGathering;
        auto resource = LaborResourceType::None;
        if (const auto* stage = FindStageConfig(database, part.id, part.type, part.name, part.stage)) {
            perk = stage->perkType;
            resource = stage->primaryResource;
        }
        // Reached by a part with no config and by one whose stage gathers but names no material. A
        // configured LuckyChance is left as it is.
        if (perk == MorbleLaborPerkType::ResourceGathering && resource == LaborResourceType::None) {
            if (part.type == MorblePartType::Eyes || part.type == MorblePartType::Ears)
                perk = MorbleLaborPerkType::LuckyChance;
            else
                resource = DefaultResourceForPartType(part.type);
        }
        // The slot goes by part type, so two parts of one type read the same tool and each counts
        // it.
        Equipment::MorbleEquipmentItemPtr tool = loadout ? loadout->GetSlot(MapPartTypeToSlot(part.type)) : nullptr;
        if (tool) ++summary.equippedToolsCount;

        if (perk == MorbleLaborPerkType::LuckyChance) {
            ++summary.chancePartsCount;
            float chance = CalculatePartBaseChance(level);
            if (tool) {
                // Tools below tier 4 get the tier 4 bonus, where the table alone would give 0. At
                // level 10, a tier 6 tool with 1.5 percent of its own gives 2.0 + 3.0 + 1.5 = 6.5.
                chance += GetToolChanceBonus(std::max(tool->itemLevel, 4));
                if (tool->luckyProcBonusPercent > 0.0f) chance += tool->luckyProcBonusPercent;
            }
            summary.totalLuckyChancePercent += chance;
        } else if (resource != LaborResourceType::None) {
            ++summary.gatheringPartsCount;
            auto [low, high] = CalculatePartYieldRange(level);
            const float toolBonus = tool ? tool->yieldBonusPercent : 0.0f;
            if (toolBonus > 0.0f) {
                // Level 3 with a 50 percent tool: 15 and 45 become 22.5 and 67.5, which round to
                // 22 and 68.
                const float multiplier = 1.0f + toolBonus / 100.0f;
                low = RoundHalfToEven(static_cast<float>(low) * multiplier);
                high = RoundHalfToEven(static_cast<float>(high) * multiplier);
            }
            // Must be asked before the next line, which creates the entry. The entry shows the
            // bonus of the first part that gathers the material; later parts add only to the
            // yields and the count.
            const bool first = !summary.resources.contains(resource);
            auto& entry = summary.resources[resource];
            if (first) {
                entry.resourceType = resource;
                entry.equippedBonusPercent = toolBonus;
            }
            entry.minYield = saturatedAdd(entry.minYield, low);
            entry.maxYield = saturatedAdd(entry.maxYield, high);
            ++entry.partCount;
        }
    }
    return summary;
}

}  // namespace Drevikon::Vozerud::Services
