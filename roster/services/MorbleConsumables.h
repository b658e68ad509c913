#pragma once
// The roster's two consumables: four tiers of EXP potions (each raises a Morble's level by one)
// and four tiers of energy drinks (each takes time off a running shift), with their catalogue
// ids in the backend's shared inventory and their start counts. Walked in tier order.
#include <array>
#include <cstdint>
#include <string_view>

namespace Drevikon::Vozerud::Services {

enum class MorbleExpPotionTier : int32_t { Small = 0, Medium = 1, Large = 2, Mystic = 3 };
enum class MorbleEnergyDrinkTier : int32_t { Drink1h = 0, Drink3h = 1, Drink8h = 2, Drink24h = 3 };

inline constexpr size_t ConsumableTierCount = 4;

inline constexpr std::array<MorbleExpPotionTier, ConsumableTierCount> AllExpPotionTiers = {
    MorbleExpPotionTier::Small, MorbleExpPotionTier::Medium, MorbleExpPotionTier::Large, MorbleExpPotionTier::Mystic};
inline constexpr std::array<MorbleEnergyDrinkTier, ConsumableTierCount> AllEnergyDrinkTiers = {
    MorbleEnergyDrinkTier::Drink1h, MorbleEnergyDrinkTier::Drink3h, MorbleEnergyDrinkTier::Drink8h,
    MorbleEnergyDrinkTier::Drink24h};

inline constexpr std::array<std::string_view, ConsumableTierCount> ExpPotionCatalogIds = {
    "morble_exp_potion_small", "morble_exp_potion_medium", "morble_exp_potion_large", "morble_exp_potion_mystic"};
// Nominal EXP, shown in the log only.
inline constexpr std::array<int32_t, ConsumableTierCount> ExpPotionValues = {100, 300, 800, 2500};
inline constexpr std::array<int32_t, ConsumableTierCount> ExpPotionStartCounts = {5, 0, 0, 0};
inline constexpr std::array<std::string_view, ConsumableTierCount> ExpPotionNames = {"Small", "Medium", "Large", "Mystic"};

inline constexpr std::array<std::string_view, ConsumableTierCount> EnergyDrinkCatalogIds = {
    "energy_drink_1h", "energy_drink_3h", "energy_drink_8h", "energy_drink_24h"};
inline constexpr std::array<float, ConsumableTierCount> EnergyDrinkReductionSeconds = {3600.0f, 10800.0f, 28800.0f, 86400.0f};
inline constexpr std::array<int32_t, ConsumableTierCount> EnergyDrinkStartCounts = {2, 0, 0, 0};
inline constexpr std::array<std::string_view, ConsumableTierCount> EnergyDrinkNames = {"Drink1h", "Drink3h", "Drink8h",
                                                                                      "Drink24h"};

inline constexpr size_t TierIndex(MorbleExpPotionTier tier) { return static_cast<size_t>(tier); }
inline constexpr size_t TierIndex(MorbleEnergyDrinkTier tier) { return static_cast<size_t>(tier); }
inline constexpr bool IsValidTier(MorbleExpPotionTier tier) { return TierIndex(tier) < ConsumableTierCount; }
inline constexpr bool IsValidTier(MorbleEnergyDrinkTier tier) { return TierIndex(tier) < ConsumableTierCount; }

}  // namespace Drevikon::Vozerud::Services
