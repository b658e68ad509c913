/*
 * Copies the table of shipped parts into a new database of config objects. Each call builds its
 * own set, so databases from two calls share no configs. Fields the table lacks keep their
 * defaults; partId is one of them, so these parts are found by name and not by id.
 */
#include "roster/labour/ShippedPartLabor.h"

#include <string>

namespace Drevikon::Vozerud::Configs {

std::shared_ptr<MorblePartLaborDatabaseSO> MakeShippedPartLaborDatabase() {
    std::vector<MorblePartLaborConfigPtr> parts;
    parts.reserve(ShippedPartLaborEntries().size());
    for (const auto& entry : ShippedPartLaborEntries()) {
        auto config = std::make_shared<MorblePartLaborConfigSO>();
        config->partName = std::string(entry.partName);
        config->partType = entry.partType;
        config->classType = entry.classType;
        config->isStarterAllowed = entry.isStarterPart;
        // One table flag sets both fields, so a part is allowed for exactly one of the two.
        config->isNFTAllowed = !entry.isStarterPart;
        config->laborToolChain = std::string(entry.laborToolChain);
        config->dungeonToolChain = std::string(entry.dungeonToolChain);
        for (const auto& row : entry.stages) {
            MorblePartStageConfig stage;
            stage.stage = row.stage;
            stage.stageLabel = "Stage " + std::to_string(row.stage);
            stage.cardId = row.cardId;
            stage.perkType = row.perkType;
            stage.primaryResource = row.primaryResource;
            stage.luckyProcBonusPercent = row.luckyProcBonusPercent;
            stage.durationReductionPercent = row.durationReductionPercent;
            stage.customPerkDescription = std::string(row.description);
            stage.dungeonPower = row.dungeonPower;
            config->stages.push_back(std::move(stage));
        }
        // The move also turns the config into a pointer to const, so it must be complete by this
        // point.
        parts.push_back(std::move(config));
    }
    return std::make_shared<MorblePartLaborDatabaseSO>(std::move(parts));
}

}  // namespace Drevikon::Vozerud::Configs
