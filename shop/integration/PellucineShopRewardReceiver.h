#pragma once
// Applies the device's part of a "game_asset" reward: energy to the player's model (above the
// board's cap, as a reward may; never past the largest balance), raw materials to the
// materials inventory; a generator booster is only noted. Every reward marks the cloud state
// dirty. Other keys change nothing here: the backend applies the rest.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "shop/core/IShopRewardReceiver.h"

namespace Drevikon::Shop::Integration {

class PellucineShopRewardReceiver final : public Core::IShopRewardReceiver {
public:
    // Already complete when it returns.
    engine::Task<> HandleGameRewardAsync(std::string rewardType, std::optional<std::string> rewardPayloadJson) override;

    // The payload's own scanners: ExtractLong of the shop's readers from the start, in 32
    // bits; a text read up to the next quote after skipping blanks and quotes.
    static std::int32_t ExtractInt(std::string_view json, std::string_view key);
    static std::string ExtractString(std::string_view json, std::string_view key);

    // Energy after adding a reward's amount: no upper cap, saturated at the largest value.
    static std::int32_t EnergyAfterReward(std::int32_t current, std::int32_t amount);

private:
    static void ApplyReward(const std::string& rewardType, const std::string& payload);
};

}  // namespace Drevikon::Shop::Integration
