#pragma once
// The texts and numbers the creature screens show, in one place each: the roster's page line,
// a card's labour badge, the countdowns, a tool's bonus line, the gear summary, the labour
// preview's duration and the dungeon's success rate. Pure functions of their arguments.
#include <cstdint>
#include <string>

#include "engine/ui/Color.h"
#include "roster/equipment/MorbleEquipmentSlotType.h"
#include "roster/labour/LaborShiftRecords.h"
#include "roster/model/MorbleClassType.h"

namespace Drevikon::Vozerud::UI {

class MorbleScreenTexts {
public:
    static constexpr int PageSize = 12;
    static constexpr float LaborBaseSeconds = 28'800.0f;
    static constexpr float DungeonBaseSeconds = 86'400.0f;
    // Remaining seconds at or below which a card's badge spends a drink instead of opening.
    static constexpr float BadgeDrinkSeconds = 900.0f;

    // At least one page.
    static int32_t TotalPages(size_t count);
    // "Page {0} of {1}", or "No Vozerud found" for an empty list.
    static std::string PageIndicator(int32_t currentPage, int32_t totalPages, size_t count);

    enum class BadgeState { Idle, Ready, Running };
    // "IDLE", "READY" or "WORK 03h07m" / "DUNGEON 23h59m" (hours and minutes truncated).
    static std::string BadgeText(BadgeState state, bool dungeon, float remainingSeconds);
    static engine::ui::Color BadgeTextColor(BadgeState state);
    static engine::ui::Color BadgeColor(BadgeState state);
    static engine::ui::Color ClassColor(Model::MorbleClassType type);

    // The countdown split of the inspector: "{0:D2}h {1:D2}m {2:D2}s" after the prefix given.
    static std::string Countdown(float remainingSeconds);

    // What a tool of tier t in that slot gives.
    static std::string StatBonusText(Equipment::MorbleEquipmentSlotType slot, int32_t tier);

    // The inspector's gear line for `count` of six slots filled and the loadout's totals.
    static std::string GearSummary(int32_t count, float yieldBonus, float durationReduction, float luckyBonus);
    // The labour preview's duration for a total duration reduction in percent.
    static std::string LaborDurationText(float durationReductionPercent);
    static float LaborDurationSeconds(float durationReductionPercent);
    static float DungeonDurationSeconds(float durationReductionPercent);
    // clamp(50 + 10 x level + gear bonus, 10, 98), in 32-bit floats.
    static float DungeonSuccessRate(int32_t morbleLevel, float gearDungeonBonus);
    static std::string DungeonSuccessText(int32_t morbleLevel, float gearDungeonBonus);

    // The loot window's content for a claim.
    static std::string LootTitle(const Labor::LaborShiftRewardResult& result);
    static std::string LootContent(const Labor::LaborShiftRewardResult& result);
};

}  // namespace Drevikon::Vozerud::UI
