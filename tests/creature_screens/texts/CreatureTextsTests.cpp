// What the creature screens show and choose, as tables of cases: the avatar hash and index,
// the roster's anchors and page line, the labour badge, the tools' bonus lines and tier rows,
// the gear line, the labour duration and the dungeon's success rate, the doll's rotation.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "creature_screens/views/MorbleFigureChoice.h"
#include "creature_screens/views/MorblePaperDollTouchRotate.h"
#include "creature_screens/views/MorbleRoster3DController.h"
#include "creature_screens/views/StarterAvatars.h"
#include "creature_screens/windows/MorbleEquipmentSelectorModal.h"
#include "creature_screens/windows/MorbleScreenTexts.h"
#include "mixer/genes/MorbleDescriptor.h"
#include "roster/graphql/StarterRoster.h"
#include "roster/labour/MorblePartConfigSO.h"
#include "roster/model/OrdinalIgnoreCase.h"

namespace {

namespace UI = Drevikon::Vozerud::UI;
using Drevikon::Vozerud::Equipment::MorbleEquipmentSlotType;
using State = UI::MorbleScreenTexts::BadgeState;

TEST(AvatarChoice, TheTextHashAndTheAvatarIndex) {
    EXPECT_EQ(UI::MorbleFigureChoice::SignedTextHash(""), 371857150);
    EXPECT_EQ(UI::MorbleFigureChoice::SignedTextHash("abc"), 1099313834);
    // The index is the hash's remainder by the avatar count: 371857150 leaves 1 when divided by 9.
    EXPECT_EQ(UI::MorbleFigureChoice::AvatarIndex("", 9), 1u);
    // Before, the index came from abs() of the signed hash: -2^31 has no 32-bit absolute value.
    const struct {
        // The index comes from the hash's magnitude: INT_MIN counts as 2147483648, which leaves 2
        // for nine avatars and 0 for two, and -7 gives 7. With a count of 1 the index is 0.
        int32_t hash;
        size_t count, index;
    } cases[] = {{INT_MIN, 9, 2147483648u % 9}, {INT_MIN, 2, 0}, {-7, 9, 7}, {INT_MAX, 9, 2147483647u % 9}, {5, 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hash);
        EXPECT_EQ(UI::MorbleFigureChoice::IndexForHash(c.hash, c.count), c.index);
    }
}

// The id's text can make a Morble starter-like, in either letter case, and the flag is enough when
// the id is empty. The plain number 123 does not count, yet 12_eyes does.
TEST(AvatarChoice, StarterLikeMorblesAndUsableGenes) {
    Drevikon::Vozerud::Model::MorbleModel m;
    const struct {
        const char* id;
        bool starter;
        bool like;
    } ids[] = {{"starter-tobbo", false, true}, {"STARTER-x", false, true}, {"12_eyes", false, true}, {"123", false, false}, {"", true, true}, {"", false, false}};
    for (const auto& c : ids) {
        SCOPED_TRACE(c.id);
        m.id = c.id;
        m.isStarter = c.starter;
        EXPECT_EQ(UI::MorbleFigureChoice::IsStarterLike(m), c.like);
    }
    // Eight digits after 0x are too few and nine are enough. The prefix is case sensitive, so the
    // same nine digits after 0X are refused.
    EXPECT_FALSE(UI::MorbleFigureChoice::GenesUsable("0x12345678"));
    EXPECT_TRUE(UI::MorbleFigureChoice::GenesUsable("0x123456789"));
    EXPECT_FALSE(UI::MorbleFigureChoice::GenesUsable("0X123456789"));
    m.id = "4411";
    m.name = "Wexa the Second";
    m.isStarter = false;
    EXPECT_EQ(UI::MorbleFigureChoice::AvatarPathFor(m), "Characters/UI/Wexa_UI_Avatar");
    m.name = "Nobody";
    EXPECT_EQ(UI::MorbleFigureChoice::AvatarPathFor(m), "");
    // The name is still Nobody, which gave an empty path just above. With the starter flag set,
    // the same unmatched name brings a picture.
    m.isStarter = true;
    m.id = "";
    EXPECT_EQ(UI::MorbleFigureChoice::AvatarPathFor(m), "Characters/UI/Plimsy_UI_Avatar");
}

TEST(AvatarChoice, EachStarterAvatarIsDrawnFromGenesMadeFromItsOwnParts) {
    using Halvane::MorbleMixer3D::MorbleDescriptor;
    using Halvane::MorbleMixer3D::MorblePartType;
    const auto& table = UI::MorbleFigureChoice::StarterResourceNames();
    // The mixer and the roster each have their own part enum, so types are paired by name, not by
    // number. Tail comes through the default, as would a newly added mixer type, which therefore
    // needs its own case here.
    const auto rosterType = [](MorblePartType type) {
        using Roster = Drevikon::Vozerud::Model::MorblePartType;
        switch (type) {
            case MorblePartType::Eye: return Roster::Eyes;
            case MorblePartType::Ear: return Roster::Ears;
            case MorblePartType::Mouth: return Roster::Mouth;
            case MorblePartType::Horn: return Roster::Horn;
            case MorblePartType::Back: return Roster::Back;
            default: return Roster::Tail;
        }
    };
    std::vector<std::string> seen;
    for (size_t i = 0; i < table.size(); ++i) {
        SCOPED_TRACE(table[i].key);
        const std::string genes = UI::StarterAvatars::GenesFor(i);
        EXPECT_EQ(genes, UI::StarterAvatars::GenesFor(i)) << "the same genes every run";
        EXPECT_TRUE(UI::MorbleFigureChoice::GenesUsable(genes));
        // Counted before the push, because afterwards the genes would find themselves.
        EXPECT_EQ(std::count(seen.begin(), seen.end(), genes), 0) << "a look of its own";
        seen.push_back(genes);
        const Drevikon::Vozerud::Services::StarterDefinition* starter = nullptr;
        // The table key is looked for inside the starter's id, ignoring case. The loop does not
        // stop at a hit, so the last match would win.
        for (const auto& s : Drevikon::Vozerud::Services::StarterDefinitions())
            if (Drevikon::Vozerud::Model::OrdinalIgnoreCase::contains(s.id, table[i].key)) starter = &s;
        ASSERT_NE(starter, nullptr);
        const auto look = MorbleDescriptor::FromGenes(genes);
        // One part for each of the six types. With fewer, the loop below would still pass, having
        // left some classes unchecked.
        ASSERT_EQ(look.parts.size(), 6u);
        for (const auto& part : look.parts) {
            const auto own = std::find_if(starter->parts.begin(), starter->parts.end(),
                                          [&](const auto& p) { return p.type == rosterType(part.type); });
            ASSERT_NE(own, starter->parts.end());
            EXPECT_EQ(part.className, Drevikon::Vozerud::Model::ToString(own->classType)) << own->name;
        }
    }
}

// Indices run left to right, then down: index 4 is column 4 % 3 = 1 and row 4 / 3 = 1, at (0,
// 0.28). The rows lie 2.27 apart.
TEST(RosterView, TheTwelveAnchors) {
    const float columns[] = {-2.3f, 0.0f, 2.3f};
    const float rows[] = {2.55f, 0.28f, -1.99f, -4.26f};
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        const glm::vec3 p = UI::MorbleRoster3DController::AnchorPosition(i);
        EXPECT_FLOAT_EQ(p.x, columns[i % 3]);
        EXPECT_FLOAT_EQ(p.y, rows[i / 3]);
        EXPECT_FLOAT_EQ(p.z, 0.0f);
    }
}

// Twelve fill a page and a started page counts in full, so 13 need 2 pages and 25 need 3. An empty
// roster still has one page, but with its own line. The page passed in counts from 0, the one
// shown from 1.
TEST(RosterTexts, PagesAndThePageLine) {
    const struct {
        size_t count;
        int32_t page;
        int32_t pages;
        const char* line;
    } cases[] = {{0, 0, 1, "No Vozerud found"}, {1, 0, 1, "Page 1 of 1"}, {12, 0, 1, "Page 1 of 1"}, {13, 1, 2, "Page 2 of 2"}, {25, 0, 3, "Page 1 of 3"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(UI::MorbleScreenTexts::TotalPages(c.count), c.pages);
        EXPECT_EQ(UI::MorbleScreenTexts::PageIndicator(c.page, c.pages, c.count), c.line);
    }
}

TEST(RosterTexts, TheLabourBadge) {
    const struct {
        State state;
        bool dungeon;
        // Seconds left, cut down to whole minutes: 3 h 7 min 59 s stays 03h07m and 59 s shows
        // 00h00m. At 0 a running shift still reads WORK; READY comes from the state, not from the
        // time.
        float remaining;
        const char* text;
    } cases[] = {{State::Running, false, 3 * 3600 + 7 * 60 + 59, "WORK 03h07m"},
                 {State::Running, true, 23 * 3600 + 59 * 60 + 59, "DUNGEON 23h59m"},
                 {State::Running, false, 59, "WORK 00h00m"},
                 {State::Running, false, 0, "WORK 00h00m"},
                 {State::Ready, false, 0, "READY"},
                 {State::Idle, false, 0, "IDLE"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(UI::MorbleScreenTexts::BadgeText(c.state, c.dungeon, c.remaining), c.text);
    }
    // The fraction is dropped, not rounded: 3.7 s shows as 03s.
    EXPECT_EQ(UI::MorbleScreenTexts::Countdown(2 * 3600 + 5 * 60 + 3.7f), "02h 05m 03s");
}

// Not every bonus is a fixed step per tier. Provisions cut 5% at tier 1 but 50% at tier 20, where
// 5% a tier would make 100%. Boots cut 22.5% at tier 9, which is 2.5% a tier, yet 5.0% at tier 1.
// The low and high rows pin both ends.
TEST(EquipmentTexts, TheBonusOfEachSlot) {
    const struct {
        MorbleEquipmentSlotType slot;
        int32_t tier;
        const char* text;
    } cases[] = {{MorbleEquipmentSlotType::Helmet, 4, "+20% Resource Extraction"},
                 {MorbleEquipmentSlotType::Provisions, 1, "-5% Duration | +1% Lucky Proc"},
                 {MorbleEquipmentSlotType::Provisions, 20, "-50% Duration | +20% Lucky Proc"},
                 {MorbleEquipmentSlotType::Armor, 5, "+15% Dungeon Success | +10% Extraction"},
                 {MorbleEquipmentSlotType::Backpack, 6, "+24% Extraction | +6% Lucky Proc"},
                 {MorbleEquipmentSlotType::Gloves, 5, "+7.5% Lucky Proc | +10% Extraction"},
                 {MorbleEquipmentSlotType::Boots, 1, "-5.0% Duration | +2% Dungeon"},
                 {MorbleEquipmentSlotType::Boots, 9, "-22.5% Duration | +18% Dungeon"},
                 {MorbleEquipmentSlotType::Rune, 7, "+7% Labor Bonus"},
                 {MorbleEquipmentSlotType::Amulet, 4, "+4% Labor Bonus"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(UI::MorbleEquipmentSelectorModal::GetStatBonusText(c.slot, c.tier), c.text);
    }
}

// Stages outside 0 to 5 take the nearest end: -1 gives the range of 0, and 9 that of 5. Stages 2
// and 3 share one range.
TEST(EquipmentTexts, TierRowsPerPartStageAndChainLabels) {
    const struct {
        int32_t stage, min, max;
    } cases[] = {{-1, 4, 5}, {0, 4, 5}, {1, 4, 7}, {2, 4, 8}, {3, 4, 8}, {4, 4, 9}, {5, 4, 10}, {9, 4, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stage);
        const auto range = Drevikon::Vozerud::Configs::MorblePartConfigSO::GetTierRange(c.stage, false, 0);
        EXPECT_EQ(range.first, c.min);
        EXPECT_EQ(range.second, c.max);
    }
    // The leading number goes, underscores become spaces and the rest is put in capitals. Without
    // a number in front the first word stays, as in ARMOR WORKSHOP.
    EXPECT_EQ(UI::MorbleEquipmentSelectorModal::ChainLabel("03_Tailor_Shop"), "TAILOR SHOP");
    EXPECT_EQ(UI::MorbleEquipmentSelectorModal::ChainLabel(""), "STANDARD TOOL");
    EXPECT_EQ(UI::MorbleEquipmentSelectorModal::ChainLabel("Armor_Workshop"), "ARMOR WORKSHOP");
    EXPECT_STREQ(UI::MorbleEquipmentSelectorModal::FallbackChainName(MorbleEquipmentSlotType::Rune), "Armor Workshop - Helmet");
}

TEST(InspectorTexts, TheGearLineTheDurationAndTheDungeonRate) {
    EXPECT_EQ(UI::MorbleScreenTexts::GearSummary(0, 0, 0, 0),
              "<color=#99AAB5>No gear equipped. (Optional: Equipment is consumed upon dispatch)</color>");
    // Loot and time round to whole percents, luck to one decimal, and halves go up: 12.5 becomes
    // 13 and 3.25 becomes 3.3. A float holds both exactly, so rounding half to even would give 12
    // and 3.2 and fail here.
    EXPECT_EQ(UI::MorbleScreenTexts::GearSummary(2, 24.4f, 12.5f, 3.25f),
              "<color=#FFD700>Gear: 2/6 equipped</color> | <color=#70FF70>+24% Loot</color> | <color=#40E0D0>-13% Time</color> | "
              "<color=#FFA07A>+3.3% Lucky</color>");
    const struct {
        // A percentage taken off both durations: 25 turns 28800 s into 21600 s and 86400 s into
        // 64800 s.
        float reduction;
        const char* text;
        float labour, dungeon;
    } durations[] = {{0, "Duration: <b>8.0 Hours</b> (Base: 8.0h)", 28800, 86400}, {25, "Duration: <b>6.0 Hours</b> (Base: 8.0h)", 21600, 64800}};
    for (const auto& c : durations) {
        SCOPED_TRACE(c.reduction);
        EXPECT_EQ(UI::MorbleScreenTexts::LaborDurationText(c.reduction), c.text);
        EXPECT_FLOAT_EQ(UI::MorbleScreenTexts::LaborDurationSeconds(c.reduction), c.labour);
        EXPECT_FLOAT_EQ(UI::MorbleScreenTexts::DungeonDurationSeconds(c.reduction), c.dungeon);
    }
    const struct {
        int32_t level;
        float gear;
        // In percent. The rows fit 50 plus 10 a level plus gear, held between 10 and 98: level 3
        // with 6 gives 86, level 5 would reach 100 but stops at 98, and level -10 would fall to
        // -50 but stops at 10.
        float rate;
    } rates[] = {{1, 0, 60}, {5, 0, 98}, {3, 6, 86}, {-10, 0, 10}};
    for (const auto& c : rates) {
        SCOPED_TRACE(c.level);
        EXPECT_FLOAT_EQ(UI::MorbleScreenTexts::DungeonSuccessRate(c.level, c.gear), c.rate);
    }
    EXPECT_EQ(UI::MorbleScreenTexts::DungeonSuccessText(1, 0), "Success Rate: <b>60%</b> (+0% Gear)");
}

TEST(LootTexts, MaterialNamesAndTheStatusLine) {
    Drevikon::Vozerud::Labor::LaborShiftRewardResult result;
    result.morbleName = "Tobbo";
    result.statusMessage = "Good work.";
    result.materials[Drevikon::Vozerud::Configs::LaborResourceType::WoodPine] = 12;
    EXPECT_EQ(UI::MorbleScreenTexts::LootTitle(result), "Shift Complete: Tobbo!");
    EXPECT_EQ(UI::MorbleScreenTexts::LootContent(result), "Good work.\n\n<b>Materials Recovered:</b>\n- Pine Wood: <b>+12</b>\n");
    // The success flag has not been set yet, so the dungeon result reads as a retreat. Both
    // dungeon titles leave out the name.
    result.shiftType = Drevikon::Vozerud::Labor::LaborShiftType::Dungeon24h;
    EXPECT_EQ(UI::MorbleScreenTexts::LootTitle(result), "EXPEDITION RETREAT");
    result.isDungeonSuccess = true;
    EXPECT_EQ(UI::MorbleScreenTexts::LootTitle(result), "DUNGEON CONQUERED!");
}

TEST(PaperDollRotation, ADragTurnsTheFigureAndWrapsAround) {
    const struct {
        // Dragging right lowers the angle by half a degree per pixel, and the result wraps into
        // one turn: ten pixels from 2 give -3, read as 357; minus four from 359 give 361, read as
        // 1.
        float from, dx, to;
    } cases[] = {{180, 10, 175}, {2, 10, 357}, {359, -4, 1}, {180, 0, 180}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        // A new object for each row, because drags add up and the set-up drag below counts on a
        // start at 180.
        UI::MorblePaperDollTouchRotate rotate;
        rotate.DragBy((180 - c.from) / 0.5f);  // from 180 to the start angle, 0.5 degrees per pixel
        ASSERT_FLOAT_EQ(rotate.CurrentAngle(), c.from);
        EXPECT_FLOAT_EQ(rotate.DragBy(c.dx), c.to);
    }
}

}  // namespace
