/*
 * Gives snapshot tests a small playable game and short calls to gather, write, reread and apply
 * its state. SetUp builds the base board and then calls bindGame, which adds the element kinds and
 * services and fills sources, the struct that both gather() and apply() work through. The start
 * methods create optional services and put raw pointers to them into sources. Because bindGame
 * replaces sources, a test that needs those services after restartGame() has to start them again.
 */
#pragma once
// A live board (the board rules' rig, headless view built) with a storage, a reward stock, a
// game config and, on request, the mall, labour and roster services; the snapshot's sources
// resolved from it and a fixed game clock. restartGame() gives a fresh game with the same kinds,
// so a snapshot taken from one game can be applied to another.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "account/state/SnapshotApplying.h"
#include "account/state/SnapshotGathering.h"
#include "account/state/SnapshotJson.h"
#include "board/saves/ElementsStockData.h"
#include "board/services/inventory/InventoryServiceModel.h"
#include "engine/prefs/Prefs.h"
#include "mall/buildings/MallBuildingService.h"
#include "orders/pool/CustomerPoolManager.h"
#include "orders/service/CustomerOrderService.h"
#include "mall/config/MallTycoonUnlocksConfig.h"
#include "roster/labour/LaborShiftService.h"
#include "roster/materials/PlayerMaterialsInventory.h"
#include "roster/model/MorbleCollectionSO.h"
#include "roster/services/MorbleInventoryService.h"
#include "tests/account/state/QueueStock.h"
#include "tests/board/rules_support/BoardRig.h"

namespace snapshot_tests {

using namespace Drevikon::Core::Saves;
using Blendora::Core::Configs::Data::EvolutionDataPtr;
using Blendora::Core::Configs::Elements::ElementConfigPtr;
using Blendora::Core::FieldElements::FieldElementPtr;
using Blendora::Core::FieldElements::GridPoint;
using Blendora::SimpleDI::DiContainer;
namespace Game = Blendora::Game;
namespace Core = Blendora::Core;
using Json = nlohmann::ordered_json;

// 2026-01-01 00:00 UTC in 100-ns ticks since 0001-01-01.
inline constexpr int64_t Now2026Ticks = 639'030'432'000'000'000LL;
// One tick is 100 ns, so adding 60 * TicksPerSecond to nowTicks moves the game clock on by one
// minute.
inline constexpr int64_t TicksPerSecond = 10'000'000;

class SnapshotRig : public rules_tests::BoardRig {
public:
    void SetUp() override {
        // Stored preferences are cleared before the base sets up, so nothing from an earlier test
        // can be read during start-up. bindGame comes last because it adds chains to the inherited
        // configs.
        engine::Prefs::deleteAll();
        BoardRig::SetUp();
        bindGame();
    }
    void TearDown() override {
        // The materials inventory is a singleton that outlives the test's own objects, so its
        // amounts would carry over into the next test. Preferences are deleted last, which also
        // removes anything written during teardown.
        Drevikon::Vozerud::Labor::PlayerMaterialsInventory::Instance().ResetToZero();
        BoardRig::TearDown();
        engine::Prefs::deleteAll();
    }

    // A fresh game: new board, services and kinds of the same ids.
    void restartGame() { restart(); }  // runs this rig's TearDown and SetUp

    void bindGame() {
        wood = configs->addChain("wood", 4);
        mills = configs->addChain("mill", 2);
        rules_tests::makeGenerator(mills->Chain[0], {{wood->Chain[0], 1}}, 6, 2, 60);
        rules_tests::makeGenerator(mills->Chain[1], {{wood->Chain[1], 1}}, 6, 2, 60);
        // Only the second mill kind has to be opened. playedGame() dates its opening 100 before
        // now, short of this 600, so the opening is still under way.
        mills->Chain[1]->GeneratorSettings.NeedOpen = true;
        mills->Chain[1]->GeneratorSettings.OpenTime = 600;
        configs->game->EnergyCap = 100;
        configs->game->EnergyRestoreTime = 120;
        inventory = std::make_shared<Game::Services::InventoryServiceModel>();
        inventory->SetInventorySize(5);
        stock = std::make_shared<QueueStock>();
        DiContainer::RegisterInstance<Game::Services::InventoryServiceModel>(inventory);
        DiContainer::RegisterInstance<Core::Services::IElementsStockService>(stock);
        // Starting from an empty struct drops the pointers to the previous game's mall, labour,
        // orders and roster. The clock, seed and wallet callback are set after the resolve, so the
        // test's values are the ones that stay.
        sources = SnapshotSources{};
        ResolveSnapshotSources(sources);
        // Reads nowTicks at each call, so a test can move the clock by changing the member without
        // touching sources. The member keeps its value through restartGame(), as does the list of
        // wallet refreshes.
        sources.nowUtcTicks = [this] { return nowTicks; };
        sources.sessionSeed = "0123456789abcdef0123456789abcdef";
        sources.refreshWalletDisplay = [this](int64_t tarnel) { walletRefreshes.push_back(tarnel); };
    }

    // The optional services of the other subsystems, live in the scene.
    Drevikon::Mall::MallBuildingService& startMall() {
        table = std::make_shared<Drevikon::Configs::Progression::MallTycoonUnlocksConfig>();
        for (const char* id : {"Building_01_Restaurant", "Building_02_Construction_Workshop", "Building_09_Tailor_Shop"}) {
            Drevikon::Configs::Progression::TycoonBuildingData building;
            building.BuildingId = id;
            table->Buildings.push_back(building);
        }
        auto& mall = engine::GameObject::create("Mall").add<Drevikon::Mall::MallBuildingService>();
        // The table is handed over before step(), so the service already has it when that step
        // runs.
        mall.SetUnlocksConfig(table);
        step();
        sources.mall = &mall;
        // This is a raw pointer; the table member keeps the config alive for as long as sources
        // refers to it.
        sources.unlocksConfig = table.get();
        return mall;
    }
    Drevikon::Vozerud::Labor::LaborShiftService& startLabour() {
        auto& labour = engine::GameObject::create("[LaborShiftService]").add<Drevikon::Vozerud::Labor::LaborShiftService>();
        sources.labour = &labour;
        return labour;
    }
    // Orders for the wood items, drawn in the sandbox's local customer roster.
    Drevikon::Orders::CustomerOrderService& startOrders() {
        auto& pool = Drevikon::Orders::CustomerPoolManager::Instance();
        // The customer pool is shared through a singleton, so whatever an earlier test left in it
        // is cleared before it is configured again.
        pool.ResetForTests();
        Drevikon::Orders::CustomerPoolManager::SetClientSource({});
        Drevikon::Orders::CustomerPoolManager::SetSandboxSession(true);
        const char* assetNames[] = {"01_Flour_Pinch", "02_Flour_Sack", "03_Dough_Ball", "04_Bread_Roll"};
        // There is one name for each of the four wood kinds that bindGame creates; a longer chain
        // needs more names here, since the loop runs over the chain.
        for (size_t i = 0; i < wood->Chain.size(); ++i) wood->Chain[i]->AssetName = assetNames[i];
        auto& orders = engine::GameObject::create("Orders").add<Drevikon::Orders::CustomerOrderService>();
        orders.SetOrderPoolResource("");
        orders.SetAllowedOrderRecipes(wood->Chain);
        // Initialisation may take several steps. EXPECT is used because gtest's fatal ASSERT
        // macros return without a value and cannot be used in a method that returns a reference.
        EXPECT_TRUE(stepUntil([&] { return orders.IsInitialized(); }));
        sources.orders = &orders;
        return orders;
    }
    Drevikon::Vozerud::Services::MorbleInventoryService& startRoster(int creatures) {
        std::vector<Drevikon::Vozerud::Model::MorbleModelPtr> all;
        for (int i = 0; i < creatures; ++i) {
            auto m = std::make_shared<Drevikon::Vozerud::Model::MorbleModel>();
            // Ids count up from 1000, so startRoster(3) gives "1000", "1001" and "1002".
            m->id = std::to_string(1000 + i);
            m->name = "Vozerud " + m->id;
            all.push_back(m);
        }
        auto& roster = engine::GameObject::create("[MorbleInventoryService]").add<Drevikon::Vozerud::Services::MorbleInventoryService>();
        roster.SetMorbleCollection(std::make_shared<Drevikon::Vozerud::Model::MorbleCollectionSO>(all));
        sources.roster = &roster;
        return roster;
    }

    // A helmet of the wood chain's top kind in the creature's loadout.
    static void equipHelmet(Drevikon::Vozerud::Services::MorbleInventoryService& roster, const std::string& morbleId, int itemLevel) {
        // The result is dereferenced without a check, so morbleId must be one for which the roster
        // returns a loadout. The changed loadout is handed back through SetLoadout at the end.
        auto loadout = roster.GetLoadout(morbleId);
        auto helmet = std::make_shared<Drevikon::Vozerud::Equipment::MorbleEquipmentItem>();
        helmet->id = "wood.4";
        helmet->itemLevel = itemLevel;
        loadout->SetSlot(Drevikon::Vozerud::Equipment::MorbleEquipmentSlotType::Helmet, helmet);
        Drevikon::Vozerud::Equipment::SanitizeLoadout(*loadout);
        roster.SetLoadout(loadout);
    }

    // A game in the middle of play: bought cells, a charging generator, an opening one, a
    // blocked element, stored elements, a reward stock and spent energy.
    void playedGame() {
        // Both bought cells receive an element below, so restoring this game takes the unlocked
        // cells as well as what stands on them.
        board->UnlockedCells.Add(GridPoint(1, 2));
        board->UnlockedCells.Add(GridPoint(7, 4));
        place(wood->Chain[1], GridPoint(3, 3));
        place(wood->Chain[0], GridPoint(1, 2));
        place(wood->Chain[2], GridPoint(6, 4), true);
        auto mill = place(mills->Chain[0], GridPoint(2, 2));
        mill->GeneratorParameters()->SetAvailableToDrop(1);
        mill->GeneratorParameters()->SetDroppedElements(2);
        mill->GeneratorParameters()->SetChargedCount(0);
        mill->GeneratorParameters()->SetStartChargingTime(now - 30);
        // Runs after the four values are set, so that the update works from them and not from the
        // state of a newly placed generator.
        Game::Helpers::FieldGeneratorElementExtensions::UpdateGenerator(mill);
        auto opening = place(mills->Chain[1], GridPoint(7, 4));
        if (opening->GeneratorOpenParameters()) opening->GeneratorOpenParameters()->SetStartOpeningTime(now - 100);
        start();
        storeElement(wood->Chain[3]);
        storeElement(mills->Chain[0]);
        // The same mill is queued twice before the other kind, so a restore that merges duplicates
        // or changes the order shows up.
        stock->ids = {mills->Chain[0]->Id(), mills->Chain[0]->Id(), mills->Chain[1]->Id()};
        user->Energy().SetValue(37);
        // The amounts 1500 and 20 are also the default arguments of apply(), so the two places
        // should be changed together.
        user->SoftCurrency().SetValue(1500);
        user->HardCurrency().SetValue(20);
    }
    void storeElement(const ElementConfigPtr& kind) {
        // A stored element stands on no cell, hence the default grid point. It is appended
        // straight to the inventory's list; the two that playedGame() stores fit the size of 5.
        inventory->InventoryElements().push_back(factory->CreateFieldElement(kind, GridPoint::Default, false));
    }

    PlayerGameStateSnapshot gather() const { return CreateSnapshot(sources); }
    std::string gatherText() const { return WriteSnapshotJson(gather()); }
    SnapshotApplyResult apply(const PlayerGameStateSnapshot& s, int64_t gold = 1500, int64_t virtualTarnel = 20,
                              const Json* shared = nullptr) {
        return ApplySnapshot(sources, &s, gold, virtualTarnel, 7, shared);
    }
    // Reads a written snapshot back, as the next start would.
    static PlayerGameStateSnapshot reread(const PlayerGameStateSnapshot& s) {
        auto read = ReadSnapshotJson(WriteSnapshotJson(s));
        EXPECT_EQ(read.status, SnapshotReadStatus::Ok) << read.error;
        // A failed read has already been reported above, so a default snapshot is returned instead
        // of dereferencing an empty optional.
        return read.snapshot ? *read.snapshot : PlayerGameStateSnapshot{};
    }

    Game::Field::Headless::HeadlessFieldCell* liveCell(GridPoint at) {
        // Gives null when the point has no entry, the cell is gone or it is of another type. The
        // returned pointer does not keep the cell alive, so fetch it again after restartGame().
        auto it = board->CellComponents.find(at);
        return it == board->CellComponents.end() ? nullptr
                                                 : dynamic_cast<Game::Field::Headless::HeadlessFieldCell*>(it->second.lock());
    }

    int64_t nowTicks = Now2026Ticks;
    EvolutionDataPtr wood;
    EvolutionDataPtr mills;
    std::shared_ptr<Game::Services::InventoryServiceModel> inventory;
    std::shared_ptr<QueueStock> stock;
    std::shared_ptr<Drevikon::Configs::Progression::MallTycoonUnlocksConfig> table;
    SnapshotSources sources;
    std::vector<int64_t> walletRefreshes;
};

}  // namespace snapshot_tests
