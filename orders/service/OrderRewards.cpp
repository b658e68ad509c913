#include "orders/service/OrderRewards.h"

#include <algorithm>

namespace Drevikon::Orders::OrderRewards {

int TierFromAssetName(std::string_view name) {
    if (name.size() < 2) return 1;
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (!digit(name[0]) || !digit(name[1])) return 1;
    const int value = (name[0] - '0') * 10 + (name[1] - '0');
    return std::clamp(value, 1, 10);
}

int GoldForTier(int tier) { return 15 * (1 << (std::clamp(tier, 1, 10) - 1)); }

int ExperienceForTier(int tier) {
    // In float on purpose: the double product of tier 1 is 6.99999..., the float one is 7.
    const float base = static_cast<float>(10 * (1 << (std::clamp(tier, 1, 10) - 1)));
    const float product = base * 0.7f;
    return std::max(5, static_cast<int>(product));
}

}  // namespace Drevikon::Orders::OrderRewards
