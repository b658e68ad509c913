#pragma once
// What one order item pays, by tier, and the tier an element kind's asset name gives.
#include <string_view>

namespace Drevikon::Orders::OrderRewards {

// The two leading decimal digits of the asset name, held to 1..10; 1 for any other name.
int TierFromAssetName(std::string_view assetName);
// 15 x 2^(tier - 1).
int GoldForTier(int tier);
// The larger of 5 and the truncated single-precision product (10 x 2^(tier - 1)) x 0.7.
int ExperienceForTier(int tier);

}  // namespace Drevikon::Orders::OrderRewards
