/*
 * Turns counts, states, seconds and percentages into the wording, colours and derived figures of
 * the creature screens. Percentages arrive as plain numbers, 25 for 25%, and are divided by 100
 * only where a duration is scaled. Times arrive in seconds and are cut down to whole units, not
 * rounded. Several results carry rich-text tags, so the label that shows them needs rich text
 * switched on.
 */
#include "creature_screens/windows/MorbleScreenTexts.h"

#include <algorithm>
#include <cmath>

#include "engine/text/NumberFormat.h"
#include "roster/materials/LaborResourceRegistry.h"

namespace Drevikon::Vozerud::UI {

using engine::formatString;
using engine::ui::Color;
using Equipment::MorbleEquipmentSlotType;

// Rounds the division up: 12 entries give 23 / 12 = 1 page and 13 give 24 / 12 = 2. An empty list
// gives 11 / 12 = 0, which the max lifts to 1.
int32_t MorbleScreenTexts::TotalPages(size_t count) {
    return std::max<int32_t>(1, static_cast<int32_t>((count + PageSize - 1) / PageSize));
}

std::string MorbleScreenTexts::PageIndicator(int32_t currentPage, int32_t totalPages, size_t count) {
    // Tested first because TotalPages gives 1 for an empty list, which would otherwise read "Page
    // 1 of 1". currentPage counts from 0, hence the + 1 below.
    if (count == 0) return "No Vozerud found";
    return formatString("Page {0} of {1}", currentPage + 1, totalPages);
}

std::string MorbleScreenTexts::BadgeText(BadgeState state, bool dungeon, float remainingSeconds) {
    if (state == BadgeState::Idle) return "IDLE";
    if (state == BadgeState::Ready) return "READY";
    // A shift past its end counts as zero, not as a negative time. For example 11259 seconds are 3
    // whole hours with 459 left, and 459 / 60 truncates to 7, giving "WORK 03h07m". The last
    // minute of a running shift reads 00h00m.
    const float r = std::max(0.0f, remainingSeconds);
    const auto hours = static_cast<int32_t>(r / 3600.0f);
    const auto minutes = static_cast<int32_t>(std::fmod(r, 3600.0f) / 60.0f);
    return formatString("{0} {1:D2}h{2:D2}m", dungeon ? "DUNGEON" : "WORK", hours, minutes);
}

Color MorbleScreenTexts::BadgeTextColor(BadgeState state) {
    switch (state) {
        case BadgeState::Idle: return Color(0.7f, 0.85f, 1, 1);
        case BadgeState::Ready: return Color(1, 0.9f, 0.2f, 1);
        case BadgeState::Running: return Color(0.3f, 1, 0.4f, 1);
    }
    // Reached only by a value outside the enumerators. With no default case above, a compiler that
    // checks switches can point out a newly added state.
    return Color::white();
}

// Darker, partly transparent shades of the hues in BadgeTextColor: blue, amber and green. Change
// the two together so that a state keeps one hue.
Color MorbleScreenTexts::BadgeColor(BadgeState state) {
    switch (state) {
        case BadgeState::Idle: return Color(0.1f, 0.3f, 0.5f, 0.75f);
        case BadgeState::Ready: return Color(0.6f, 0.45f, 0.05f, 0.85f);
        case BadgeState::Running: return Color(0.08f, 0.35f, 0.15f, 0.85f);
    }
    return Color::white();
}

Color MorbleScreenTexts::ClassColor(Model::MorbleClassType type) {
    using C = Model::MorbleClassType;
    switch (type) {
        case C::Beast: return Color(1, 0.75f, 0.2f, 1);
        case C::Plant: return Color(0.4f, 0.9f, 0.3f, 1);
        case C::Bug: return Color(0.95f, 0.35f, 0.35f, 1);
        case C::Aquatic: return Color(0.2f, 0.8f, 1, 1);
        case C::Bird: return Color(1, 0.5f, 0.75f, 1);
        case C::Reptile: return Color(0.75f, 0.4f, 0.95f, 1);
        case C::Mech: return Color(0.6f, 0.65f, 0.75f, 1);
        case C::Dawn: return Color(0.9f, 0.95f, 0.6f, 1);
        case C::Dusk: return Color(0.35f, 0.5f, 0.75f, 1);
    }
    // Opaque white for a value that none of the cases name.
    return Color(1, 1, 1, 1);
}

std::string MorbleScreenTexts::Countdown(float remainingSeconds) {
    const float r = std::max(0.0f, remainingSeconds);
    const auto hours = static_cast<int32_t>(r / 3600.0f);
    const auto minutes = static_cast<int32_t>(std::fmod(r, 3600.0f) / 60.0f);
    // Taken from the whole remainder, so 3725 seconds split into 01h 02m 05s. Hours do not wrap
    // into days: 90000 seconds read 25h.
    const auto seconds = static_cast<int32_t>(std::fmod(r, 60.0f));
    return formatString("{0:D2}h {1:D2}m {2:D2}s", hours, minutes, seconds);
}

std::string MorbleScreenTexts::StatBonusText(MorbleEquipmentSlotType slot, int32_t t) {
    switch (slot) {
        case MorbleEquipmentSlotType::Helmet: return formatString("+{0}% Resource Extraction", 5 * t);
        case MorbleEquipmentSlotType::Provisions:
            // The clamp puts a floor under low tiers as well as a cap on high ones: tier 1 shows
            // 5, not 3, and tier 17 shows 50, not 51. The lucky figure is the bare tier.
            return formatString("-{0}% Duration | +{1}% Lucky Proc", std::clamp(3 * t, 5, 50), t);
        case MorbleEquipmentSlotType::Armor: return formatString("+{0}% Dungeon Success | +{1}% Extraction", 3 * t, 2 * t);
        case MorbleEquipmentSlotType::Backpack: return formatString("+{0}% Extraction | +{1}% Lucky Proc", 4 * t, t);
        case MorbleEquipmentSlotType::Gloves:
            // One decimal is needed because odd tiers land on halves: tier 3 shows 4.5%.
            return formatString("+{0:F1}% Lucky Proc | +{1}% Extraction", 1.5f * static_cast<float>(t), 2 * t);
        case MorbleEquipmentSlotType::Boots:
            // Tier 1 would give 2.5 and is raised to 5.0; the cap of 40.0 is reached at tier 16.
            return formatString("-{0:F1}% Duration | +{1}% Dungeon", std::clamp(2.5f * static_cast<float>(t), 5.0f, 40.0f), 2 * t);
        default: return formatString("+{0}% Labor Bonus", t);
    }
}

std::string MorbleScreenTexts::GearSummary(int32_t count, float yieldBonus, float durationReduction, float luckyBonus) {
    // With no gear the three bonus arguments are ignored. The reduction is expected as a positive
    // number, since the text below supplies the minus sign.
    if (count == 0) return "<color=#99AAB5>No gear equipped. (Optional: Equipment is consumed upon dispatch)</color>";
    return formatString(
        "<color=#FFD700>Gear: {0}/6 equipped</color> | <color=#70FF70>+{1:F0}% Loot</color> | <color=#40E0D0>-{2:F0}% "
        "Time</color> | <color=#FFA07A>+{3:F1}% Lucky</color>",
        count, yieldBonus, durationReduction, luckyBonus);
}

// A reduction of 25 leaves 0.75 x 28800 = 21600 seconds, six hours. Nothing is clamped here, so
// the result stays at or above zero only for reductions up to 100.
float MorbleScreenTexts::LaborDurationSeconds(float durationReductionPercent) {
    return (1.0f - durationReductionPercent / 100.0f) * LaborBaseSeconds;
}

float MorbleScreenTexts::DungeonDurationSeconds(float durationReductionPercent) {
    return (1.0f - durationReductionPercent / 100.0f) * DungeonBaseSeconds;
}

std::string MorbleScreenTexts::LaborDurationText(float durationReductionPercent) {
    return formatString("Duration: <b>{0:F1} Hours</b> (Base: 8.0h)", (1.0f - durationReductionPercent / 100.0f) * 8.0f);
}

float MorbleScreenTexts::DungeonSuccessRate(int32_t morbleLevel, float gearDungeonBonus) {
    // Level 3 with 5 points of gear gives 5 + 30 + 50 = 85. Level 5 reaches 100 without gear and
    // is held at 98, so a dungeon is never shown as certain.
    return std::clamp(gearDungeonBonus + static_cast<float>(morbleLevel) * 10.0f + 50.0f, 10.0f, 98.0f);
}

std::string MorbleScreenTexts::DungeonSuccessText(int32_t morbleLevel, float gearDungeonBonus) {
    // The rate is the clamped one but the gear figure is not: level 5 with 12 points of gear shows
    // 98% beside +12%.
    return formatString("Success Rate: <b>{0:F0}%</b> (+{1:F0}% Gear)", DungeonSuccessRate(morbleLevel, gearDungeonBonus),
                        gearDungeonBonus);
}

std::string MorbleScreenTexts::LootTitle(const Labor::LaborShiftRewardResult& result) {
    // The success flag is read only for the dungeon shift; other shift types get the plain
    // completion title.
    if (result.shiftType != Labor::LaborShiftType::Dungeon24h) return "Shift Complete: " + result.morbleName + "!";
    return result.isDungeonSuccess ? "DUNGEON CONQUERED!" : "EXPEDITION RETREAT";
}

std::string MorbleScreenTexts::LootContent(const Labor::LaborShiftRewardResult& result) {
    std::string text;
    // The blank line belongs to the message, so without a message the text starts at the materials
    // heading.
    if (!result.statusMessage.empty()) text += result.statusMessage + "\n\n";
    text += "<b>Materials Recovered:</b>\n";
    for (const auto& [type, amount] : result.materials)
        // The player reads the material's name, never its enumerator.
        text += formatString("- {0}: <b>+{1}</b>\n", Configs::LaborResourceRegistry::GetDisplayName(type), amount);
    // The item name is read only when the flag is set, and is added as it stands, without a
    // display-name lookup.
    if (result.hasLuckyProc) text += "\n<color=#FFD700><b>SPECIAL BONUS / PRIZE!</b></color>\n[BONUS] " + result.luckyProcItemName + "\n";
    return text;
}

}  // namespace Drevikon::Vozerud::UI
