#pragma once
// Applies on the device the part of a reward the backend cannot: the shop calls it for
// "game_asset" rewards only, with the reward object's raw text.
#include <optional>
#include <string>

#include "engine/tasks/Task.h"

namespace Drevikon::Shop::Core {

class IShopRewardReceiver {
public:
    virtual ~IShopRewardReceiver() = default;
    virtual engine::Task<> HandleGameRewardAsync(std::string rewardType, std::optional<std::string> rewardPayloadJson) = 0;
};

}  // namespace Drevikon::Shop::Core
