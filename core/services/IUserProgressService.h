/*
 * Answers questions about levelling, namely the experience limit, readiness and prizes; no call
 * here performs the level-up itself.
 */
#pragma once
#include <cstdint>
#include <vector>

#include "core/config/elements/ElementConfig.h"

namespace Blendora::Core::Services {

class IUserProgressService {
public:
    virtual ~IUserProgressService() = default;
    virtual std::int32_t GetCurrentLevelMaxExp() = 0;
    virtual bool CanLevelUp() = 0;
    virtual std::vector<Configs::Elements::ElementConfigPtr> GetLevelUpPrizes() = 0;
};

}  // namespace Blendora::Core::Services
