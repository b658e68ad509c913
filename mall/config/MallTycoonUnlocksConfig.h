#pragma once
// The mall unlock table: the ten buildings and, per building, what each level costs and what
// it gives. Table order is the order in which start-up, reset and the merge gate walk the
// buildings. Shipped as "Configs/Mall/MallTycoonUnlocksConfig" (written by tools/configs),
// naming generator rewards by element id.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/config/elements/ElementConfig.h"

namespace Drevikon::Configs::Progression {

struct TycoonBuildingUpgradeData {
    int UpgradeLevel = 0;  // the level this entry buys (1 = construction)
    int RequiredPlayerLevel = 0;
    int GoldCost = 0;
    int VTarnelCost = 0;  // 0 = none
    int WoodCost = 0;     // WoodPine; 0 = none
    int StoneCost = 0;    // StoneGranite; 0 = none
    int IronCost = 0;     // OreIron; 0 = none
    Blendora::Core::Configs::Elements::ElementConfigPtr GeneratorReward;  // optional
    int PassiveGoldPerHour = 0;  // nothing reads it

    bool IsEndgameLevel() const { return UpgradeLevel > 5; }
};

struct TycoonBuildingData {
    std::string BuildingId;
    std::string DisplayName;
    std::string MorbleOwnerName;  // nothing reads it
    int UnlockPlayerLevel = 0;
    std::vector<TycoonBuildingUpgradeData> Upgrades;

    const TycoonBuildingUpgradeData* GetUpgrade(int level) const;
};

struct MallTycoonUnlocksConfig {
    static constexpr const char* ResourcePath = "Configs/Mall/MallTycoonUnlocksConfig";

    std::vector<TycoonBuildingData> Buildings;

    // Exact (case-sensitive) id match.
    const TycoonBuildingData* GetBuilding(std::string_view buildingId) const;
    const TycoonBuildingUpgradeData* GetBuildingUpgrade(std::string_view buildingId, int level) const;
    bool IsBuildingUnlocked(std::string_view buildingId, int playerLevel) const;
};

using ElementLookup = std::function<Blendora::Core::Configs::Elements::ElementConfigPtr(std::string_view id)>;

// {"Buildings": [{"BuildingId", "DisplayName", "MorbleOwnerName", "UnlockPlayerLevel",
//   "Upgrades": [{"UpgradeLevel", ..., "GeneratorReward": element id}]}]}. None (logged) when
// the text is no such object; a reward id the lookup does not know is dropped with a warning.
std::optional<MallTycoonUnlocksConfig> ReadMallTycoonUnlocksConfig(std::string_view text, const ElementLookup& lookup);

}  // namespace Drevikon::Configs::Progression
