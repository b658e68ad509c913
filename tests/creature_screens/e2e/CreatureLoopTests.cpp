// The second loop in the running game: a tool made from a board item is equipped from storage
// and unequipped; a Morble is sent to work, its shift finished with an energy drink and
// claimed; the wood and stone it brings pay the restaurant's upgrade in the mall, and the mill
// merge that was refused is allowed; a restart keeps the materials, potions, drinks and shifts.
#include <map>

#include "board/factories/IFieldElementFactory.h"
#include "board/services/inventory/InventoryServiceModel.h"
#include "board/services/user/UserServiceModel.h"
#include "core/config/data/EvolutionData.h"
#include "core/services/IConfigsService.h"
#include "creature_screens/windows/MorbleEnergyDrinkSelectorModal.h"
#include "creature_screens/windows/MorbleEquipmentSelectorModal.h"
#include "mall/buildings/MallBuildingService.h"
#include "roster/labour/LaborShiftService.h"
#include "roster/materials/PlayerMaterialsInventory.h"
#include "roster/services/MorbleInventoryService.h"
#include "tests/creature_screens/e2e/CreatureRig.h"

namespace creature_tests {
namespace {

using Blendora::SimpleDI::DiContainer;
using Drevikon::Vozerud::Configs::LaborResourceType;
using Drevikon::Vozerud::Equipment::MorbleEquipmentSlotType;
using Drevikon::Vozerud::Labor::LaborShiftService;
using Drevikon::Vozerud::Labor::PlayerMaterialsInventory;
using Drevikon::Vozerud::Services::MorbleEnergyDrinkTier;
using Drevikon::Vozerud::Services::MorbleInventoryService;

// Config ids that millMergeAllowed() looks up in the running game, so both must exist in the
// configs the game loads.
constexpr const char* HandMill = "9e61d29d-d30c-5e92-b68b-3f7379becf87";
constexpr const char* StoneMill = "72921c08-fe40-5479-8654-79433cda83e5";

// Adds the four wood kinds together, so the test does not depend on which kind a shift brings: 2
// pine and 3 oak count as 5.
int32_t wood() {
    auto& m = PlayerMaterialsInventory::Instance();
    return m.GetAmount(LaborResourceType::WoodPine) + m.GetAmount(LaborResourceType::WoodOak) + m.GetAmount(LaborResourceType::WoodEbony) +
           m.GetAmount(LaborResourceType::WoodBamboo);
}
// Granite, marble and obsidian count as one total in the same way.
int32_t stone() {
    auto& m = PlayerMaterialsInventory::Instance();
    return m.GetAmount(LaborResourceType::StoneGranite) + m.GetAmount(LaborResourceType::StoneMarble) +
           m.GetAmount(LaborResourceType::StoneObsidian);
}

// Runs its test once per screen size. The helpers fetch services and windows anew on each call, so
// they hold nothing from the game that the restart destroys.
class CreatureLoop : public CreatureRig, public ::testing::WithParamInterface<shell_tests::ScreenSize> {
protected:
    // Stands in for the player's progress on the board: labour opens at level 5.
    static void reachLevel(int level) { DiContainer::Get<Blendora::Game::Services::UserServiceModel>()->Level().SetValue(level); }
    static Drevikon::Mall::MallBuildingService* mall() {
        return engine::SceneManager::findObjectOfType<Drevikon::Mall::MallBuildingService>(true);
    }
    // Asks the mall's own merge rule, so the same call can be made before and after the upgrade.
    // The refusal text in why is dropped because only the answer matters here.
    static bool millMergeAllowed() {
        auto* configs = DiContainer::TryGet<Blendora::Core::Services::IConfigsService>();
        std::string why;
        return mall()->CanMergeGenerator(configs->GetConfig(HandMill), configs->GetConfig(StoneMill), why);
    }
    // Opens the inspector on a starter's card.
    void openCardOf(const std::string& id) {
        // Slots with no card or no Morble are skipped. ASSERT and FAIL leave only this helper, not
        // the test, so callers check HasFatalFailure() before going on.
        for (int i = 0; i < 12; ++i)
            if (auto* card = roster().Card(i); card && card->CurrentMorble() && card->CurrentMorble()->id == id) {
                press(card->cardButton);
                ASSERT_TRUE(stepUntil([] { return UI::MorblePaperDollInspectorWindow::Instance()->IsShown(); }));
                step(3);
                return;
            }
        FAIL() << "no card shows " << id;
    }
    // Sends the inspector's Morble on an 8-hour shift through the work tab.
    void sendToWork() {
        // The work tab comes first because press() fails on a button that is not shown.
        press(inspector().tabLaborMainButton);
        step(2);
        press(inspector().sendToWorkButton);
        step(2);
    }
};

// One long run in which each stage feeds the next: the tool goes on and comes off again, the first
// shift's materials count towards the upgrade, and the counts left after paying are what the
// restart must bring back.
TEST_P(CreatureLoop, EquipWorkDrinkClaimUpgradeTheMallAndKeepItAllThroughARestart) {
    const auto size = GetParam();
    startGame(size.width, size.height);
    if (HasFatalFailure()) return;
    reachLevel(5);
    openVozerudTab();
    if (HasFatalFailure()) return;
    auto* service = MorbleInventoryService::Instance();
    auto* labour = LaborShiftService::Instance();
    ASSERT_TRUE(service && labour && mall());
    // Checked before anything is earned, so that the same call turning true later can be put down
    // to the upgrade.
    EXPECT_FALSE(millMergeAllowed()) << "the stone mill needs the restaurant at level 2";

    // A tool for Tobbo's helmet, an item of the board put in storage.
    const auto tobbo = service->GetMorble("starter-tobbo");
    ASSERT_TRUE(tobbo);
    // The chain is found from the part Tobbo himself wears in the helmet slot, so the test names
    // no chain of its own.
    const auto* eyes = UI::MorbleEquipmentSelectorModal::PartForSlot(*tobbo, MorbleEquipmentSlotType::Helmet);
    const auto chain = UI::MorbleEquipmentSelectorModal::FindToolChain(UI::MorbleEquipmentSelectorModal::ToolChainOf(eyes),
                                                                       MorbleEquipmentSlotType::Helmet);
    // Four entries are needed because Chain[3] is used below; counted from one it is tier 4, the
    // tier picked in the selector.
    ASSERT_TRUE(chain && chain->Chain.size() >= 4);
    auto* storage = DiContainer::Get<Blendora::Game::Services::InventoryServiceModel>();
    auto* factory = DiContainer::Get<Blendora::Game::Factories::FieldElement::IFieldElementFactory>();
    storage->InventoryElements().push_back(
        factory->CreateFieldElement(chain->Chain[3], Blendora::Core::FieldElements::GridPoint::Default, false));
    // Counted after the element goes in: equipping must give stored - 1, and unequipping must give
    // stored again.
    const size_t stored = storage->InventoryElements().size();

    openCardOf("starter-tobbo");
    if (HasFatalFailure()) return;
    press(inspector().slotButtons[0]);
    auto* selector = UI::MorbleEquipmentSelectorModal::Instance();
    ASSERT_TRUE(selector && selector->IsShown());
    step(3);
    shoot(std::string("creatures_equipment_selector_") + size.name);
    // Stays null when no tier 4 option is offered, which the assert after the loop catches before
    // anything is read through it.
    const UI::MorbleEquipmentSelectorModal::EquipmentOptionUI* equip = nullptr;
    for (const auto& option : selector->Options())
        if (option.tier == 4) equip = &option;
    ASSERT_NE(equip, nullptr);
    EXPECT_EQ(equip->storageCount, 1);
    press(equip->equipButton);
    step(2);
    EXPECT_FALSE(selector->IsShown());
    ASSERT_TRUE(service->GetLoadout(tobbo->id)->GetSlot(MorbleEquipmentSlotType::Helmet));
    EXPECT_EQ(storage->InventoryElements().size(), stored - 1) << "the element became the tool";
    shoot(std::string("creatures_equipped_") + size.name);
    // The same slot button now acts on a filled slot: it takes the tool off, where the first press
    // on the empty slot opened the selector.
    press(inspector().slotButtons[0]);
    step(2);
    EXPECT_FALSE(service->GetLoadout(tobbo->id)->GetSlot(MorbleEquipmentSlotType::Helmet));
    EXPECT_EQ(storage->InventoryElements().size(), stored) << "unequipped, the element is back in storage";

    // An 8-hour shift, seven and a half hours later an energy drink, and the claim.
    const int32_t drinks = service->SpeedPotionsCount();
    ASSERT_GE(drinks, 1);
    sendToWork();
    ASSERT_TRUE(labour->IsMorbleWorking(tobbo->id));
    EXPECT_TRUE(inspector().workingContainer.lock()->activeSelf());
    // 27,000 of the 28,800 seconds pass, leaving 1,800. The shift is still running, so it is the
    // drink that ends it and not the clock.
    clock->advance(7.5 * 3600);
    step(2);
    shoot(std::string("creatures_working_") + size.name);
    // Read before the drink, because using it also claims the shift. The check below compares wood
    // and stone as one sum, so a shift that brings only one of them still passes.
    const int32_t woodBefore = wood(), stoneBefore = stone();
    press(inspector().speedUpVTarnelButton);
    auto* drinksModal = UI::MorbleEnergyDrinkSelectorModal::Instance();
    ASSERT_TRUE(drinksModal && drinksModal->IsShown());
    step(2);
    shoot(std::string("creatures_drinks_") + size.name);
    press(drinksModal->Rows()[0].useButton);
    step(2);
    EXPECT_FALSE(drinksModal->IsShown()) << "the drink finished the shift";
    EXPECT_FALSE(labour->IsMorbleWorking(tobbo->id)) << "and the inspector claimed it";
    EXPECT_EQ(service->SpeedPotionsCount(), drinks - 1);
    EXPECT_TRUE(inspector().lootModalContainer.lock()->activeSelf());
    shoot(std::string("creatures_loot_") + size.name);
    EXPECT_GT(wood() + stone(), woodBefore + stoneBefore) << "the shift's materials reached the inventory";
    // Opened from the inspector, the loot window leaves the inspector up when it closes, so the
    // inspector needs a press of its own before another card is opened.
    press(inspector().lootModalCloseButton);
    press(inspector().closeButton);
    step(2);

    // More workers until the restaurant's upgrade is paid for (5 wood, 3 stone).
    for (const char* id : {"starter-grisbane", "starter-dorrel", "starter-plimsy", "starter-wexa", "starter-hemlo", "starter-yelka",
                           "starter-tumpa", "starter-fenwattle"}) {
        // Tested before each worker, so none is sent once both amounts are there; 6 wood with 2
        // stone still sends the next. If the list runs out first, the asserts after the loop fail.
        if (wood() >= 5 && stone() >= 3) break;
        openCardOf(id);
        if (HasFatalFailure()) return;
        sendToWork();
        // One second past the 28,800 of the shift, so it has ended by itself and the claim button
        // can be pressed without a drink.
        clock->advance(8 * 3600 + 1);
        step(2);
        press(inspector().claimRewardsButton);
        step(2);
        press(inspector().lootModalCloseButton);
        press(inspector().closeButton);
        step(2);
    }
    ASSERT_GE(wood(), 5);
    ASSERT_GE(stone(), 3);
    std::string why;
    // Asked before the upgrade itself because only this call gives a reason to print when the
    // upgrade is refused.
    ASSERT_TRUE(mall()->CanUpgradeBuilding(Drevikon::Mall::MallBuildingService::RestaurantId, why)) << why;
    ASSERT_TRUE(mall()->TryUpgradeBuilding(Drevikon::Mall::MallBuildingService::RestaurantId));
    EXPECT_TRUE(millMergeAllowed()) << "the restaurant at level 2 opens the stone mill";

    // A shift running and the counts as they are now, then a restart.
    openCardOf("starter-tobbo");
    if (HasFatalFailure()) return;
    sendToWork();
    ASSERT_TRUE(labour->IsMorbleWorking("starter-tobbo"));
    // Taken after the mall is paid and the new shift is sent, so they are the last counts before
    // the restart. They are copies and outlive the game they came from.
    const auto materials = PlayerMaterialsInventory::Instance().GetAllMaterials();
    const int32_t exp = service->ExpPotionsCount(), drinksLeft = service->SpeedPotionsCount();
    EXPECT_TRUE(errorLines().empty()) << errorLines().front();
    // The old game is destroyed before the next one starts, so the second cannot take its counts
    // from objects of the first.
    game.reset();
    startGame(size.width, size.height);
    if (HasFatalFailure()) return;
    // The old pointers belonged to the destroyed game and must be fetched again before use.
    service = MorbleInventoryService::Instance();
    labour = LaborShiftService::Instance();
    ASSERT_TRUE(service && labour);
    EXPECT_EQ(PlayerMaterialsInventory::Instance().GetAllMaterials(), materials);
    EXPECT_EQ(service->ExpPotionsCount(), exp);
    EXPECT_EQ(service->SpeedPotionsCount(), drinksLeft);
    // The clock is not advanced after this shift is sent, so it must come back as running, not as
    // finished.
    EXPECT_TRUE(labour->IsMorbleWorking("starter-tobbo"));
    openVozerudTab();
    shoot(std::string("creatures_after_restart_") + size.name);
}

// A tall and a wide screen. The size's name also ends each picture's file name, so the two runs do
// not overwrite each other's pictures.
INSTANTIATE_TEST_SUITE_P(Sizes, CreatureLoop,
                         ::testing::Values(shell_tests::ScreenSize{540, 960, "phone_540x960"},
                                           shell_tests::ScreenSize{1280, 720, "desktop_1280x720"}),
                         [](const auto& info) { return shell_tests::sizeTestName(info.param); });

}  // namespace
}  // namespace creature_tests
