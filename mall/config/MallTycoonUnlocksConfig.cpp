/*
 * Parses the unlock table from JSON and answers lookups on it by building id and level. Reading is
 * lenient below the root: only text that is not a JSON object fails, while list entries of the
 * wrong shape are skipped. Reward ids are resolved to elements through the caller's lookup during
 * reading, so later queries do not need it. The query methods return pointers into the config's
 * own vectors, which hold only while the config lives and its lists stay unchanged.
 */
#include "mall/config/MallTycoonUnlocksConfig.h"


#include <nlohmann/json.hpp>

#include "engine/log/Log.h"
#include "roster/model/ConfigJson.h"

namespace Drevikon::Configs::Progression {

namespace {

using nlohmann::json;
using Json::IntOr;
using Json::TextOr;

}  // namespace

const TycoonBuildingUpgradeData* TycoonBuildingData::GetUpgrade(int level) const {
    // Levels are matched by value, not by position, so gaps and any order are fine; of two entries
    // with the same level the first wins.
    for (const auto& u : Upgrades)
        if (u.UpgradeLevel == level) return &u;
    return nullptr;
}

const TycoonBuildingData* MallTycoonUnlocksConfig::GetBuilding(std::string_view buildingId) const {
    for (const auto& b : Buildings)
        if (b.BuildingId == buildingId) return &b;
    return nullptr;
}

const TycoonBuildingUpgradeData* MallTycoonUnlocksConfig::GetBuildingUpgrade(std::string_view buildingId, int level) const {
    const auto* building = GetBuilding(buildingId);
    return building ? building->GetUpgrade(level) : nullptr;
}

bool MallTycoonUnlocksConfig::IsBuildingUnlocked(std::string_view buildingId, int playerLevel) const {
    const auto* building = GetBuilding(buildingId);
    // An unknown id counts as locked at any player level; the unlock level itself is already
    // enough.
    return building && playerLevel >= building->UnlockPlayerLevel;
}

std::optional<MallTycoonUnlocksConfig> ReadMallTycoonUnlocksConfig(std::string_view text, const ElementLookup& lookup) {
    // The last argument turns exceptions off, so malformed text comes back as a discarded value
    // for the check below.
    const auto parsed = json::parse(text.begin(), text.end(), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        engine::Log::error("[MallTycoonUnlocksConfig] The unlock table is not a JSON object.");
        return std::nullopt;
    }
    MallTycoonUnlocksConfig config;
    const auto buildings = parsed.find("Buildings");
    // An object without a "Buildings" array is still a valid table, just an empty one; callers
    // cannot take a returned config to mean there are buildings.
    if (buildings == parsed.end() || !buildings->is_array()) return config;
    for (const auto& b : *buildings) {
        if (!b.is_object()) continue;
        TycoonBuildingData building;
        building.BuildingId = TextOr(b, "BuildingId");
        building.DisplayName = TextOr(b, "DisplayName");
        building.MorbleOwnerName = TextOr(b, "MorbleOwnerName");
        building.UnlockPlayerLevel = IntOr(b, "UnlockPlayerLevel");
        if (const auto ups = b.find("Upgrades"); ups != b.end() && ups->is_array()) {
            for (const auto& u : *ups) {
                if (!u.is_object()) continue;
                TycoonBuildingUpgradeData up;
                // Pairs each JSON key with the member it fills, so a new whole-number field needs
                // only one more row here.
                const std::pair<const char*, int TycoonBuildingUpgradeData::*> numbers[] = {
                    {"UpgradeLevel", &TycoonBuildingUpgradeData::UpgradeLevel},
                    {"RequiredPlayerLevel", &TycoonBuildingUpgradeData::RequiredPlayerLevel},
                    {"GoldCost", &TycoonBuildingUpgradeData::GoldCost},
                    {"VTarnelCost", &TycoonBuildingUpgradeData::VTarnelCost},
                    {"WoodCost", &TycoonBuildingUpgradeData::WoodCost},
                    {"StoneCost", &TycoonBuildingUpgradeData::StoneCost},
                    {"IronCost", &TycoonBuildingUpgradeData::IronCost},
                    {"PassiveGoldPerHour", &TycoonBuildingUpgradeData::PassiveGoldPerHour}};
                for (const auto& [key, member] : numbers) up.*member = IntOr(u, key);
                if (const std::string reward = TextOr(u, "GeneratorReward"); !reward.empty()) {
                    // The lookup may be an empty function, and calling one would throw; it is then
                    // treated as knowing no id. The level keeps its costs and stays in the table
                    // without a reward.
                    up.GeneratorReward = lookup ? lookup(reward) : nullptr;
                    if (!up.GeneratorReward)
                        engine::Log::warning("[MallTycoonUnlocksConfig] Unknown generator reward " + reward + " of " +
                                             building.BuildingId + " dropped.");
                }
                building.Upgrades.push_back(std::move(up));
            }
        }
        config.Buildings.push_back(std::move(building));
    }
    return config;
}

}  // namespace Drevikon::Configs::Progression
