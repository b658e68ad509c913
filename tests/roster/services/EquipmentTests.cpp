#include <gtest/gtest.h>

#include "engine/log/Log.h"
#include "roster/labour/ShippedPartLabor.h"
#include "roster/materials/PlayerMaterialsInventory.h"
#include "tests/roster/labour/LabourRig.h"
#include "tests/roster/services/BoardStandIn.h"
#include "tests/roster/services/RosterRig.h"

using namespace roster_test;
using Equipment::MorbleEquipmentSlotType;
using Blendora::Core::Saves::GameSaveType;

namespace {

// Tests fill board->storage and board->field by hand and then ask the roster service. Both start
// empty, so a count or size checked later comes only from what the test itself put in.
class RosterEquipment : public RosterRig {
protected:
    void SetUp() override {
        RosterRig::SetUp();
        // The board is made between the rig's setup and the start of the roster, so that the
        // service has a storage and a field to work on from the beginning.
        board = std::make_unique<BoardStandIn>();
        startRoster();
    }
    void TearDown() override {
        // Teardown runs in the reverse order of setup: the container is cleared while the board
        // still exists, and the base class, set up first, goes last.
        Blendora::SimpleDI::DiContainer::Clear();
        board.reset();
        RosterRig::TearDown();
    }
    std::unique_ptr<BoardStandIn> board;
};

}  // namespace

TEST(EquipmentTier, FromTheObjectName) {
    // A name without a usable number gives tier 1, never 0 or a failure. Ten is the one two-digit
    // number read whole: "a10b" gives 10, but "helmet_12" gives 2 and "x100" falls back to 1. A
    // zero is no tier either, so "0_3" gives 3 and "bakery_04" gives 4.
    const std::pair<const char*, int> table[] = {{"helmet_12", 2}, {"axe 7", 7}, {"plain", 1}, {"x100", 1}, {"", 1},
                                                 {"bakery_04", 4}, {"a10b", 10}, {"0_3", 3}};
    for (auto [name, tier] : table) EXPECT_EQ(MorbleInventoryService::ExtractTierFromName(name), tier) << name;
}

TEST_F(RosterEquipment, ShippedKindsFitTheirSlotsByName) {
    const auto roll = board->kind("Bread Roll");
    ASSERT_NE(roll, nullptr);
    const auto item = MorbleInventoryService::ConvertToEquipmentItem(roll.get(), MorbleEquipmentSlotType::Provisions);
    ASSERT_NE(item, nullptr);
    // The roll's level of 4 drives its bonuses: 12 percent off the duration is 3 per level, and 4
    // percent luck is 1 per level.
    EXPECT_EQ(item->itemLevel, 4);
    EXPECT_FLOAT_EQ(item->durationReductionPercent, 12.0f);
    EXPECT_FLOAT_EQ(item->luckyProcBonusPercent, 4.0f);
    EXPECT_EQ(item->name, "Bread Roll");
    EXPECT_TRUE(item->isConsumedOnDispatch);
    // Converting for a slot the kind does not fit gives null instead of an item, so callers can
    // use the result as the test of whether it fits.
    EXPECT_EQ(MorbleInventoryService::ConvertToEquipmentItem(roll.get(), MorbleEquipmentSlotType::Boots), nullptr);
    EXPECT_NE(MorbleInventoryService::ConvertToEquipmentItem(board->kind("Flour Sack").get(), MorbleEquipmentSlotType::Backpack), nullptr);
    EXPECT_NE(MorbleInventoryService::ConvertToEquipmentItem(board->kind("Sapphire").get(), MorbleEquipmentSlotType::Gem), nullptr);
    const auto mill = board->kind("Hand Mill");
    ASSERT_NE(mill, nullptr);
    // Creating an item directly can also give null: the Hand Mill makes no equipment even when the
    // slot is named outright.
    EXPECT_EQ(MorbleInventoryService::CreateEquipmentItemFromConfig(mill.get(), MorbleEquipmentSlotType::Helmet), nullptr);
    // Here the caller's slot decides. The sack that converts to a Backpack above is made into a
    // Helmet item, and its bonus is a yield bonus, not the duration and luck that Provisions gave.
    const auto helmet = MorbleInventoryService::CreateEquipmentItemFromConfig(board->kind("Flour Sack").get(), MorbleEquipmentSlotType::Helmet);
    EXPECT_FLOAT_EQ(helmet->yieldBonusPercent, 10.0f);  // tier 2
}

// Before, the slot words were looked for in the icon's file name: "gems_02" made the Quartz
// Shard a gem, which neither its asset name nor its name says.
TEST_F(RosterEquipment, SlotsAndTiersAreReadFromTheAssetName) {
    const auto quartz = board->kind("Quartz Shard");
    ASSERT_NE(quartz, nullptr);
    // Without this check an empty asset name could also explain the null result below, and the
    // test would prove nothing about which name is read.
    ASSERT_FALSE(quartz->AssetName.empty());
    EXPECT_EQ(MorbleInventoryService::ConvertToEquipmentItem(quartz.get(), MorbleEquipmentSlotType::Gem), nullptr);
    const auto sapphire = MorbleInventoryService::ConvertToEquipmentItem(board->kind("Sapphire").get(), MorbleEquipmentSlotType::Gem);
    ASSERT_NE(sapphire, nullptr);
    EXPECT_EQ(sapphire->itemLevel, 5);
}

TEST_F(RosterEquipment, CandidatesAreOnePerKindStorageFirstSkippingBlockedCells) {
    const auto roll = board->kind("Bread Roll");
    const auto cake = board->kind("Layer Cake");
    // Three rolls and one cake are laid out, yet a single candidate is expected. The rolls in
    // storage and on the field are one kind and count once; the cake is left out because its
    // element is made with the extra true, which marks the cell as blocked.
    board->storage->InventoryElements().push_back(makeElement(roll, GridPoint::Default));
    board->storage->InventoryElements().push_back(makeElement(roll, GridPoint::Default));
    board->field->FieldElements[GridPoint::Create(0, 0)] = makeElement(roll, GridPoint::Create(0, 0));
    board->field->FieldElements[GridPoint::Create(0, 1)] = makeElement(cake, GridPoint::Create(0, 1), true);
    const auto items = roster->GetAvailableEquipmentForSlot(MorbleEquipmentSlotType::Provisions);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->id, roll->Id());
}

TEST_F(RosterEquipment, EquippingTakesTheElementFirstAndFailsWithoutOne) {
    const auto roll = board->kind("Bread Roll");
    auto item = MorbleInventoryService::CreateEquipmentItemFromConfig(roll.get(), MorbleEquipmentSlotType::Provisions);
    std::string message;
    // Nothing is in storage or on the board yet, so the item alone is not enough. The refusal
    // fills the message and leaves the slot empty, and the same item can be tried again
    // afterwards.
    EXPECT_FALSE(roster->EquipItem("starter-tobbo", MorbleEquipmentSlotType::Provisions, item, &message));
    EXPECT_EQ(message, "No Bread Roll in storage or on the board to equip.");
    EXPECT_EQ(roster->GetLoadout("starter-tobbo")->GetSlot(MorbleEquipmentSlotType::Provisions), nullptr);

    board->storage->InventoryElements().push_back(makeElement(roll, GridPoint::Default));
    board->field->FieldElements[GridPoint::Create(1, 1)] = makeElement(roll, GridPoint::Create(1, 1));
    ASSERT_TRUE(roster->EquipItem("starter-tobbo", MorbleEquipmentSlotType::Provisions, item));
    EXPECT_TRUE(board->storage->InventoryElements().empty());  // storage first
    EXPECT_EQ(board->field->FieldElements.size(), 1u);
    // The whole list is compared, so exactly one save is requested: taking the element from
    // storage asks for the inventory and not for the board, and the refused attempt above asked
    // for nothing.
    EXPECT_EQ(board->saves->requests, std::vector<GameSaveType>{GameSaveType::Inventory});
    // The loadout is written to the preferences as part of equipping, with the kind's id in the
    // stored text.
    EXPECT_NE(engine::Prefs::getString(MorbleInventoryService::PrefsLoadoutsKey).find(roll->Id()), std::string::npos);
}

TEST_F(RosterEquipment, AReplacedItemsElementComesBack) {
    const auto roll = board->kind("Bread Roll");
    const auto cake = board->kind("Layer Cake");
    board->storage->InventoryElements().push_back(makeElement(roll, GridPoint::Default));
    board->storage->InventoryElements().push_back(makeElement(cake, GridPoint::Default));
    // Equipping the roll empties its place in storage. When the cake then takes the slot, one cake
    // element is used up and one roll element is given back, so the counts end at 1 and 0 and
    // nothing is lost or doubled.
    ASSERT_TRUE(roster->EquipItem("starter-tobbo", MorbleEquipmentSlotType::Provisions,
                                  MorbleInventoryService::CreateEquipmentItemFromConfig(roll.get(), MorbleEquipmentSlotType::Provisions)));
    ASSERT_TRUE(roster->EquipItem("starter-tobbo", MorbleEquipmentSlotType::Provisions,
                                  MorbleInventoryService::CreateEquipmentItemFromConfig(cake.get(), MorbleEquipmentSlotType::Provisions)));
    EXPECT_EQ(board->countOf(roll), 1);
    EXPECT_EQ(board->countOf(cake), 0);
    EXPECT_EQ(roster->GetLoadout("starter-tobbo")->GetSlot(MorbleEquipmentSlotType::Provisions)->id, cake->Id());
}

TEST_F(RosterEquipment, UnequipGoesToStorageThenTheBoardAndIsRefusedWithNoRoom) {
    const auto roll = board->kind("Bread Roll");
    const auto filler = board->kind("Pebble");
    board->storage->InventoryElements().push_back(makeElement(roll, GridPoint::Default));
    // Loadouts are kept by id. The test adds no Morble called "m" to the roster, and equipping
    // works all the same.
    ASSERT_TRUE(roster->EquipItem("m", MorbleEquipmentSlotType::Provisions,
                                  MorbleInventoryService::CreateEquipmentItemFromConfig(roll.get(), MorbleEquipmentSlotType::Provisions)));
    board->storage->InventoryElements().push_back(makeElement(filler, GridPoint::Default));
    board->storage->InventoryElements().push_back(makeElement(filler, GridPoint::Default));  // storage full
    std::string message;
    // Storage holds two fillers and the field service offers no open cell, so there is nowhere to
    // put the roll. The refusal must leave the slot filled; clearing it first would destroy the
    // item.
    EXPECT_FALSE(roster->UnequipItem("m", MorbleEquipmentSlotType::Provisions, &message));
    EXPECT_EQ(message, "No room in storage or on the board for Bread Roll; it stays equipped.");
    EXPECT_NE(roster->GetLoadout("m")->GetSlot(MorbleEquipmentSlotType::Provisions), nullptr);
    // With one open cell on offer and storage still full, the same call succeeds and the element
    // lands in exactly that cell.
    board->fieldService->open = {GridPoint::Create(3, 3)};
    ASSERT_TRUE(roster->UnequipItem("m", MorbleEquipmentSlotType::Provisions));
    EXPECT_EQ(board->field->FieldElements.at(GridPoint::Create(3, 3))->ConfigParameters()->ElementConfig(), roll);
    EXPECT_EQ(roster->GetLoadout("m")->GetSlot(MorbleEquipmentSlotType::Provisions), nullptr);
}

TEST_F(RosterEquipment, DirectEquipTakesTheBestToolOfThePartsChain) {
    // The part database has to be there before the direct equip, which finds through it the chain
    // a Morble's part works with.
    startLabour().SetPartDatabase(Configs::MakeShippedPartLaborDatabase());
    // Tobbo's Ears work with the bakery chain; its fourth kind on are the tools.
    const auto roll = board->kind("Bread Roll");      // 4
    const auto cake = board->kind("Wedding Cake");    // 9
    const auto sack = board->kind("Flour Sack");      // 2: before the fourth
    board->storage->InventoryElements().push_back(makeElement(roll, GridPoint::Default));
    board->field->FieldElements[GridPoint::Create(0, 0)] = makeElement(cake, GridPoint::Create(0, 0));
    board->field->FieldElements[GridPoint::Create(0, 1)] = makeElement(sack, GridPoint::Create(0, 1));
    std::string name;
    // The cake's level 9 beats the roll's 4, but storage is searched before the board, so the
    // better tool on the field is passed over.
    ASSERT_TRUE(roster->TryDirectEquipFromStorageOrBoard(roster->GetMorble("starter-tobbo").get(), MorbleEquipmentSlotType::Provisions, name));
    EXPECT_EQ(name, "Bread Roll");  // storage first
    ASSERT_TRUE(roster->UnequipItem("starter-tobbo", MorbleEquipmentSlotType::Provisions));
    // Unequipping has just put the roll back into storage, where it would win again. Clearing
    // storage leaves the search only the field, with the cake and the sack; the sack, at 2, is
    // below the fourth kind and does not qualify.
    board->storage->InventoryElements().clear();
    ASSERT_TRUE(roster->TryDirectEquipFromStorageOrBoard(roster->GetMorble("starter-tobbo").get(), MorbleEquipmentSlotType::Provisions, name));
    EXPECT_EQ(name, "Wedding Cake");
    EXPECT_EQ(board->countOf(cake), 0);
}

// The sandbox session on the shipped content, headless: a level-5 player sends a starter to
// work, a drink shortens the shift, the claim pays once, everything survives a restart, and a
// tool made from a board element goes on and back to storage.
TEST_F(RosterEquipment, ASandboxPlayerWorksAStarterAndKeepsEverythingAcrossARestart) {
    auto& shifts = startLabour();
    shifts.SetPartDatabase(Configs::MakeShippedPartLaborDatabase());
    // The local copy is what lets the running shift be loaded again after the restart below.
    shifts.SetKeepsLocalCopy(true);
    // The scripted source is shared, so the service started after the restart draws from the same
    // object and the test can fill in its values just before the claim.
    auto scripted = std::make_shared<labour_test::ScriptedRandom>();
    shifts.SetRandom(scripted);
    user->Level().SetValue(5);

    // Equip a tool from storage, then back.
    const auto roll = board->kind("Bread Roll");
    board->storage->InventoryElements().push_back(makeElement(roll, GridPoint::Default));
    const auto candidates = roster->GetAvailableEquipmentForSlot(MorbleEquipmentSlotType::Provisions);
    ASSERT_EQ(candidates.size(), 1u);
    ASSERT_TRUE(roster->EquipItem("starter-tobbo", MorbleEquipmentSlotType::Provisions, candidates[0]));
    EXPECT_TRUE(board->storage->InventoryElements().empty());
    ASSERT_TRUE(roster->UnequipItem("starter-tobbo", MorbleEquipmentSlotType::Provisions));
    ASSERT_EQ(board->storage->InventoryElements().size(), 1u);
    EXPECT_EQ(board->storage->InventoryElements()[0]->ConfigParameters()->ElementConfig(), roll);

    // Dispatch with the loadout's totals, as the screens do.
    const auto tobbo = roster->GetMorble("starter-tobbo");
    const auto loadout = roster->GetLoadout(tobbo->id);
    // The percentage becomes a factor. The roll has been taken off again, so the loadout gives 0
    // and the full 28800 seconds remain; with its 12 percent the shift would be 28800 * 0.88 =
    // 25344 seconds.
    const float duration = 28800.0f * (1.0f - loadout->TotalDurationReduction() / 100.0f);
    ASSERT_TRUE(shifts.TryDispatchMorble(tobbo.get(), duration, loadout->TotalYieldBonus(), loadout->TotalLuckyProcBonus(),
                                         Labor::LaborShiftType::Labor8h, 0));
    // Follows the dispatch, because the totals passed above must be read while the loadout is
    // still whole.
    roster->ConsumeLoadoutOnDispatch(tobbo->id);
    ASSERT_TRUE(roster->TryUseEnergyDrink(tobbo->id, MorbleEnergyDrinkTier::Drink1h));
    EXPECT_FLOAT_EQ(shifts.GetActiveShift(tobbo->id)->RemainingSeconds(), 28800.0f - 3600.0f);
    ASSERT_TRUE(roster->TryUseExpPotion(tobbo));
    roster->ToggleFavorite("starter-wexa");

    // Restart: services gone, stored preferences kept.
    stopServices();
    startRoster();
    auto& again = startLabour();
    // The database, the local copy flag and the random source are not carried over by a restart
    // and must be set before LoadActiveShifts reads the stored shift.
    again.SetPartDatabase(Configs::MakeShippedPartLaborDatabase());
    again.SetKeepsLocalCopy(true);
    again.SetRandom(scripted);
    again.LoadActiveShifts();
    ASSERT_TRUE(again.IsMorbleWorking("starter-tobbo"));
    EXPECT_TRUE(roster->IsFavorite("starter-wexa"));
    EXPECT_EQ(roster->GetMorble("starter-tobbo")->stage, 2);

    // Claim after the shortened shift: materials and the gold roll, once.
    clock->advance(28800.0 - 3600.0);
    auto& materials = Labor::PlayerMaterialsInventory::Instance();
    // The amounts before the claim are kept because the checks below compare differences, whatever
    // the inventory already held.
    const int32_t veg = materials.GetAmount(Configs::LaborResourceType::MeatRawGame);
    const int32_t gold = user->SoftCurrency().Value();
    scripted->floats = {0.0f, 0.7f};
    // The whole numbers are drawn in order. The first four are the amounts of the four gathering
    // parts: 6 is the meat, while 8 and 9 both go to pine and add up to 17, which is why four
    // breakdown entries give only three materials. The last, 222, is the gold.
    scripted->ints = {6, 7, 8, 9, 222};
    std::optional<Labor::LaborShiftRewardResult> result;
    ASSERT_TRUE(again.TryClaimRewards("starter-tobbo", result));
    // Mouth, Horn, Back and Tail gather; the Plant back and the Beast tail both give pine.
    EXPECT_EQ(result->materials.size(), 3u);
    EXPECT_EQ(result->breakdown.size(), 4u);
    EXPECT_EQ(*result->materials.find(Configs::LaborResourceType::WoodPine), 8 + 9);
    EXPECT_EQ(*result->materials.find(Configs::LaborResourceType::MeatRawGame), 6);  // Acorn Bite
    EXPECT_EQ(materials.GetAmount(Configs::LaborResourceType::MeatRawGame), veg + 6);
    EXPECT_EQ(result->luckyProcItemName, "+222 Oro");
    EXPECT_EQ(user->SoftCurrency().Value(), gold + 222);
    // A claim ends the shift, so a second one is refused and neither gold nor materials move.
    EXPECT_FALSE(again.TryClaimRewards("starter-tobbo", result));
    EXPECT_EQ(user->SoftCurrency().Value(), gold + 222);
    EXPECT_EQ(materials.GetAmount(Configs::LaborResourceType::MeatRawGame), veg + 6);
    // Nothing left to carry over.
    stopServices();
    auto& third = startLabour();
    third.SetKeepsLocalCopy(true);
    // The local copy must have lost the claimed shift too; a stale entry would come back here and
    // could be paid again.
    third.LoadActiveShifts();
    EXPECT_TRUE(third.GetAllActiveShifts().empty());
}
