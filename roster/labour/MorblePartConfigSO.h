#pragma once
// The labour config of one body part: its identity (id or type and name), the board chains
// whose items are its tools, and one entry per part stage. Read-only content.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "roster/labour/MorblePartStageConfig.h"
#include "roster/model/MorbleClassType.h"
#include "roster/model/MorblePartType.h"

namespace Drevikon::Vozerud::Configs {

struct MorblePartConfigSO {
    std::string partId;
    std::string partName;
    Model::MorblePartType partType = Model::MorblePartType::Eyes;
    Model::MorbleClassType classType = Model::MorbleClassType::Beast;
    // Authored; nothing reads them.
    bool isStarterAllowed = false;
    bool isNFTAllowed = false;
    // Name of the board chain whose items are this part's labour tools, "01_axe" style.
    std::string laborToolChain;
    // Authored; nothing reads it.
    std::string dungeonToolChain;
    std::vector<MorblePartStageConfig> stages;

    // The first entry for that stage, or null.
    const MorblePartStageConfig* GetStage(int32_t stage) const;
    bool HasStage(int32_t stage) const { return GetStage(stage) != nullptr; }
    // The entry for the part's stage, else the stage-0 entry, else null: the rule dispatch,
    // claim and preview share.
    const MorblePartStageConfig* GetStageOrFirst(int32_t stage) const;

    static std::pair<int32_t, int32_t> GetTierRange(int32_t stage, bool isCollectible = false, int32_t collectibleLevel = 0) {
        return MorblePartStageConfig::GetTierRange(stage, isCollectible, collectibleLevel);
    }
};

struct MorblePartLaborConfigSO : MorblePartConfigSO {};

using MorblePartLaborConfigPtr = std::shared_ptr<const MorblePartLaborConfigSO>;

}  // namespace Drevikon::Vozerud::Configs
