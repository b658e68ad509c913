/*
 * Exercises the roster service from first launch to process exit: favourites, potions and drinks,
 * levels, filtering and sorting, the render mode, and the exchange of counts with a shared
 * inventory. Tests prepare stored preferences, start the services through the rig, change
 * something and often restart to see what was kept. The exchange tests follow one account for each
 * key: the count here, the last synced count and the amount in flight. Others gather Morbles from
 * a loopback server while the account changes, or sort many unusual ids and levels against a
 * separately built key.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <string>
#include <tuple>

#include "engine/log/Log.h"
#include "roster/services/MorbleRenderModeService.h"
#include "tests/roster/services/RosterRig.h"
#include "tests/support/LoopbackGraphQL.h"

using namespace roster_test;
using Model::MorbleClassType;
using Model::MorbleModelPtr;
using Json = nlohmann::ordered_json;

namespace {

using RosterService = RosterRig;

// Builds a Morble as a wallet would bring it, without marking it as a starter. The name is taken
// from m->id because the parameter has already been moved from.
MorbleModelPtr walletMorble(std::string id, int level, MorbleClassType cls = MorbleClassType::Beast) {
    auto m = std::make_shared<Model::MorbleModel>();
    m->id = std::move(id);
    m->name = "W" + m->id;
    m->stage = level;
    m->morbleClass = cls;
    return m;
}

// Keeps the order of the list, so that a sort can be checked by comparing ids.
std::vector<std::string> ids(const std::vector<MorbleModelPtr>& list) {
    std::vector<std::string> out;
    for (const auto& m : list) out.push_back(m->id);
    return out;
}

}  // namespace

TEST_F(RosterService, FirstLaunchHasTheStartersThreeFavouritesAndTheStartCounts) {
    startRoster();
    EXPECT_EQ(roster->AllVozerud().size(), 9u);
    // The default favourites are stored at first launch, in sorted order and separated by commas.
    // Writing them is no change made by the player, so nothing is marked dirty below.
    EXPECT_EQ(engine::Prefs::getString(MorbleInventoryService::PrefsFavoritesKey), "starter-fenwattle,starter-plimsy,starter-tobbo");
    EXPECT_TRUE(roster->IsFavorite("starter-tobbo"));
    // Favourites match the exact letter case, while looking up a Morble ignores it, as
    // "Starter-Wexa" shows.
    EXPECT_FALSE(roster->IsFavorite("STARTER-TOBBO"));
    EXPECT_EQ(dirtyMarks, 0);
    EXPECT_EQ(roster->GetExpPotionCount(MorbleExpPotionTier::Small), 5);
    EXPECT_EQ(roster->SpeedPotionsCount(), 2);
    EXPECT_EQ(roster->ExpPotionsCount(), 5);
    EXPECT_EQ(roster->GetMorble("Starter-Wexa")->name, "Wexa");
}

TEST_F(RosterService, StoredFavouritesAreTrimmedAndObsoleteCountsDeleted) {
    // The preferences must be written before the roster starts, since it reads them then. Blanks
    // around an id are cut off and empty entries dropped, so this text holds two ids.
    engine::Prefs::setString(MorbleInventoryService::PrefsFavoritesKey, " 12 ,, starter-wexa ,");
    engine::Prefs::setString(MorbleInventoryService::PrefsExpPotionsKey, "9");
    startRoster();
    EXPECT_EQ(roster->FavoriteIds(), (std::set<std::string, std::less<>>{"12", "starter-wexa"}));
    EXPECT_FALSE(engine::Prefs::hasKey(MorbleInventoryService::PrefsExpPotionsKey));
    int changes = 0;
    roster->OnFavoritesChanged.add([&] { ++changes; });
    // The first toggle removes the id and the second adds it again. Both raise the event and mark
    // the data dirty, although the set ends as it began.
    roster->ToggleFavorite("12");
    roster->ToggleFavorite("12");
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(roster->IsFavorite("12"));
    EXPECT_EQ(dirtyMarks, 2);
}

TEST_F(RosterService, APotionsLevelIsKeptThroughAGatherAndARestart) {
    startRoster();
    auto tobbo = roster->GetMorble("starter-tobbo");
    ASSERT_TRUE(roster->TryUseExpPotion(tobbo));
    EXPECT_EQ(tobbo->stage, 2);
    // Gathering builds the list again from its sources, where the starter has level 1. The raised
    // level must be laid over it, by id, so that Wexa stays at 1.
    gather();
    EXPECT_EQ(roster->GetMorble("starter-tobbo")->stage, 2);
    stopServices();
    startRoster();
    EXPECT_EQ(roster->GetMorble("starter-tobbo")->stage, 2);
    EXPECT_EQ(roster->GetMorble("starter-wexa")->stage, 1);
}

TEST_F(RosterService, PotionTiersAndTheLevelCap) {
    startRoster();
    auto m = roster->GetMorble("starter-hemlo");
    // With no Small potions left, the next tier that has any is used, here the single Medium one.
    roster->SetExpPotionCount(MorbleExpPotionTier::Small, 0);
    roster->AddExpPotions(MorbleExpPotionTier::Medium, 1);
    ASSERT_TRUE(roster->TryUseExpPotion(m));
    EXPECT_EQ(roster->GetExpPotionCount(MorbleExpPotionTier::Medium), 0);
    EXPECT_FALSE(roster->TryUseExpPotion(m));  // none left
    // Without a tier the potions go to Small, so 3 Small and 2 Large are in stock.
    roster->AddExpPotions(3);
    roster->AddExpPotions(MorbleExpPotionTier::Large, 2);
    // Set directly to reach the cap without using up potions. The refusal must come before a
    // potion is taken, so both counts stay as they are.
    m->stage = 60;
    engine::LogCapture log;
    EXPECT_FALSE(roster->TryUseExpPotion(m));  // Small first, and no other tier is tried
    EXPECT_EQ(roster->GetExpPotionCount(MorbleExpPotionTier::Small), 3);
    EXPECT_EQ(roster->GetExpPotionCount(MorbleExpPotionTier::Large), 2);
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "[MorbleInventoryService] Hemlo is already at maximum level (Lv. 60)!"));
    // Adding zero or a negative amount does nothing; taking away is not done through the add
    // methods.
    roster->AddExpPotions(0);
    roster->AddEnergyDrinks(MorbleEnergyDrinkTier::Drink24h, -4);
    EXPECT_EQ(roster->SpeedPotionsCount(), 2);
}

TEST_F(RosterService, ADrinkNeedsARunningShift) {
    startRoster();
    // A drink is only spent on a shift it can shorten. Both refusals, without a labour service and
    // with an idle Morble, leave the two drinks untouched, and the first success takes one drink
    // and 3600 seconds.
    EXPECT_FALSE(roster->TryUseSpeedPotion("starter-tobbo"));  // no labour service
    startLabour();
    EXPECT_FALSE(roster->TryUseSpeedPotion("starter-tobbo"));  // not working
    EXPECT_EQ(roster->SpeedPotionsCount(), 2);
    ASSERT_TRUE(labour->TryDispatchMorble(roster->GetMorble("starter-tobbo").get(), 28800.0f, 0, 0, Labor::LaborShiftType::Labor8h, 0));
    ASSERT_TRUE(roster->TryUseSpeedPotion("starter-tobbo"));
    EXPECT_EQ(roster->GetEnergyDrinkCount(MorbleEnergyDrinkTier::Drink1h), 1);
    EXPECT_FLOAT_EQ(labour->GetActiveShift("starter-tobbo")->RemainingSeconds(), 28800.0f - 3600.0f);
}

TEST_F(RosterService, FilterAndSort) {
    startRoster();
    const std::vector<MorbleModelPtr> wallet{walletMorble("500", 3, MorbleClassType::Mech), walletMorble("77", 10),
                                             walletMorble("abc", 10, MorbleClassType::Mech)};
    // Nine starters and three wallet Morbles make the 12 expected below. Places 0 to 2 go to the
    // favourite starters, 3 to "500", 4 to 9 to the other six starters, and 10 and 11 to the two
    // of level 10, where the id decides.
    roster->MorbleCollection().AddOrUpdateVozerud(&wallet);
    roster->ToggleFavorite("500");
    // Favourites first (the level-3 wallet one before every non-favourite starter), starters
    // first within each, then level, then id.
    const auto sorted = roster->GetFilteredAndSortedVozerud("", "", "Favorites", false);
    ASSERT_EQ(sorted.size(), 12u);
    EXPECT_EQ(ids(sorted)[0], "starter-fenwattle");
    EXPECT_EQ(ids(sorted)[3], "500");
    EXPECT_EQ(sorted[4]->id, "starter-dorrel");
    EXPECT_EQ(ids(sorted)[10], "77");
    EXPECT_EQ(ids(sorted)[11], "abc");
    // The class is matched without regard to case. Two results also mean that none of the starters
    // is a Mech.
    EXPECT_EQ(roster->GetFilteredAndSortedVozerud("", "mech", "ID", false).size(), 2u);
    EXPECT_EQ(roster->GetFilteredAndSortedVozerud("", "all", "ID", false).size(), 12u);  // names no class
    // The last argument limits the list to favourites: the three defaults and "500".
    EXPECT_EQ(roster->GetFilteredAndSortedVozerud("", "All", "ID", true).size(), 4u);
    // The query is trimmed and its case ignored. The id that is found does not contain the word,
    // so the search looks at more than ids. A query of blanks alone filters nothing.
    EXPECT_EQ(ids(roster->GetFilteredAndSortedVozerud("  COPPER ", "", "ID", false)), std::vector<std::string>{"starter-fenwattle"});
    EXPECT_EQ(roster->GetFilteredAndSortedVozerud("   ", "", "ID", false).size(), 12u);
    EXPECT_EQ(roster->GetFilteredAndSortedVozerud("", "", "Level", false).front()->stage, 10);
    EXPECT_EQ(roster->GetFilteredAndSortedVozerud("", "", "Class", false).back()->morbleClass, MorbleClassType::Mech);
    // Ids are compared as text and not as numbers, which puts "500" before "77" and digits before
    // letters.
    EXPECT_EQ(ids(roster->GetFilteredAndSortedVozerud("", "", "ID", false)).front(), "500");
}

TEST_F(RosterService, SnapshotDataWithNothingStillRaisesTheEvents) {
    startRoster();
    int favourites = 0, potions = 0;
    roster->OnFavoritesChanged.add([&] { ++favourites; });
    roster->OnPotionsChanged.add([&] { ++potions; });
    const std::vector<std::string> none;
    // An empty list and negative counts mean that the snapshot has nothing to say, so the values
    // stay. Listeners are told all the same, once for the favourites and once for each of the two
    // counts.
    roster->ApplySnapshotData(&none, -1, -1);
    EXPECT_EQ(favourites, 1);
    EXPECT_EQ(potions, 2);
    EXPECT_EQ(dirtyMarks, 0);
    EXPECT_EQ(roster->FavoriteIds().size(), 3u);
    // A list with entries replaces the favourites instead of adding to them, and the empty id is
    // dropped. A count of 0 is a real value, unlike -1. Nothing is marked dirty, because the data
    // came from outside.
    const std::vector<std::string> one{"9", ""};
    roster->ApplySnapshotData(&one, 4, 0);
    EXPECT_EQ(roster->FavoriteIds(), (std::set<std::string, std::less<>>{"9"}));
    EXPECT_EQ(roster->GetExpPotionCount(MorbleExpPotionTier::Small), 4);
    EXPECT_EQ(roster->SpeedPotionsCount(), 0);
    EXPECT_EQ(dirtyMarks, 0);
}

TEST_F(RosterService, RenderModeReadsItsStoredName) {
    // The stored name is read without regard to case, and an unknown one falls back to Force3D.
    // ShouldRender3D holds for each row, the 2D one included.
    const std::pair<const char*, MorbleRenderMode> table[] = {{"Force2DSkeletal", MorbleRenderMode::Force2DSkeletal},
                                                              {"force3d", MorbleRenderMode::Force3D},
                                                              {"Auto3DWithFallback2D", MorbleRenderMode::Auto3DWithFallback2D},
                                                              {"nonsense", MorbleRenderMode::Force3D}};
    auto& modes = MorbleRenderModeService::Instance();
    for (auto [text, mode] : table) {
        engine::Prefs::setString(MorbleRenderModeService::PrefKey, text);
        modes.Reload();
        EXPECT_EQ(modes.CurrentMode(), mode) << text;
        EXPECT_TRUE(modes.ShouldRender3D());
    }
    int changes = 0;
    modes.OnRenderModeChanged.add([&](MorbleRenderMode) { ++changes; });
    // The last row of the table left the mode at Force3D, so setting it again is no change and
    // raises no event. Only a different mode raises it and is stored by name.
    modes.SetCurrentMode(MorbleRenderMode::Force3D);
    modes.SetCurrentMode(MorbleRenderMode::Force3D);
    EXPECT_EQ(changes, 0);
    modes.SetCurrentMode(MorbleRenderMode::Force2DSkeletal);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(engine::Prefs::getString(MorbleRenderModeService::PrefKey), "Force2DSkeletal");
}

// ---- shared inventory --------------------------------------------------------------------

TEST_F(RosterService, DeltaExportWritesAllEightKeysAndAnAcknowledgementWithoutAnswerFoldsThem) {
    startRoster();
    // The type keeps its keys in the order they were added, which the comparison of the dumped
    // text depends on.
    Json deltas = Json::object();
    deltas["WoodPine"] = 3;  // a material's delta stays beside ours
    // A delta is the count minus the last synced count. Nothing has been synced yet, so the start
    // counts of 5 and 2 go out whole and are noted as in flight.
    roster->ExportDeltas(&deltas);
    EXPECT_EQ(deltas.dump(),
              R"({"WoodPine":3,"morble_exp_potion_small":5,"morble_exp_potion_medium":0,"morble_exp_potion_large":0,)"
              R"("morble_exp_potion_mystic":0,"energy_drink_1h":2,"energy_drink_3h":0,"energy_drink_8h":0,"energy_drink_24h":0})");
    EXPECT_EQ(roster->InFlight("morble_exp_potion_small"), 5);
    // Null means that the exchange succeeded but brought no counts. The amounts in flight are then
    // added to the synced ones, 0 + 5 = 5, and are no longer pending, so the next export has only
    // zeros.
    ASSERT_TRUE(roster->AcknowledgeDeltas(nullptr));
    EXPECT_EQ(roster->LastSynced("morble_exp_potion_small"), 5);
    EXPECT_FALSE(roster->InFlight("energy_drink_1h").has_value());
    Json again = Json::object();
    roster->ExportDeltas(&again);
    for (const auto& [key, value] : again.items()) EXPECT_EQ(value, 0) << key;
}

TEST_F(RosterService, AnAnswerSetsTheCountsAndKeepsWhatChangedSinceTheExport) {
    startRoster();
    Json deltas = Json::object();
    roster->ExportDeltas(&deltas);
    // Used while the exchange was under way.
    roster->SetExpPotionCount(MorbleExpPotionTier::Small, 4);
    roster->AddEnergyDrinks(MorbleEnergyDrinkTier::Drink3h, 2);
    int potions = 0;
    roster->OnPotionsChanged.add([&] { ++potions; });
    const Json server = Json::parse(R"({"morble_exp_potion_small":7,"energy_drink_1h":2})");
    // What changed since the export is kept on top of the answer. One Small potion was used, 4 - 5
    // = -1, so 7 becomes 6, while the synced count is the server's 7 and the next delta is 6 - 7 =
    // -1. A key missing from the answer counts as 0, which leaves the two new drinks as the next
    // delta.
    ASSERT_TRUE(roster->AcknowledgeDeltas(&server));
    EXPECT_EQ(potions, 1);
    EXPECT_EQ(roster->GetExpPotionCount(MorbleExpPotionTier::Small), 6);   // 7 - 1 used since the export
    EXPECT_EQ(roster->GetEnergyDrinkCount(MorbleEnergyDrinkTier::Drink3h), 2);  // 0 + 2 earned since
    EXPECT_EQ(roster->LastSynced("morble_exp_potion_small"), 7);
    EXPECT_EQ(roster->LastSynced("energy_drink_3h"), 0);
    Json next = Json::object();
    roster->ExportDeltas(&next);
    EXPECT_EQ(next["morble_exp_potion_small"], -1);
    EXPECT_EQ(next["energy_drink_3h"], 2);
    EXPECT_EQ(next["energy_drink_1h"], 0);
}

TEST_F(RosterService, ExchangesThatFailCarryTheWholeChangeNextTime) {
    startRoster();
    Json first = Json::object();
    roster->ExportDeltas(&first);
    roster->AddExpPotions(2);
    Json second = Json::object();
    // Exporting again without an acknowledgement starts from the same synced count of 0. The
    // deltas grow, 5, then 7, then 8, and each export replaces the amount in flight instead of
    // adding to it, so a failed exchange neither loses nor repeats anything.
    roster->ExportDeltas(&second);
    roster->AddExpPotions(1);
    Json third = Json::object();
    roster->ExportDeltas(&third);
    EXPECT_EQ(third["morble_exp_potion_small"], 8);
}

TEST_F(RosterService, ARebaseTakesTheBackendsCountsAsSyncedAndKeepsTheCountsHere) {
    startRoster();
    Json lost = Json::object();
    roster->ExportDeltas(&lost);  // 5 small potions went out; the reply never came, the backend applied them
    roster->AddExpPotions(1);
    const Json backend = Json::parse(R"({"morble_exp_potion_small":5})");
    // Rebasing moves only the synced side. The backend already holds 5 and the count here is 6, so
    // the next delta is 1; sending the whole 6 again would bring the backend to 11.
    ASSERT_TRUE(roster->RebaseSharedInventory(&backend));
    EXPECT_EQ(roster->GetExpPotionCount(MorbleExpPotionTier::Small), 6);
    EXPECT_EQ(roster->LastSynced("morble_exp_potion_small"), 5);
    EXPECT_FALSE(roster->InFlight("morble_exp_potion_small").has_value());
    Json next = Json::object();
    roster->ExportDeltas(&next);
    EXPECT_EQ(next["morble_exp_potion_small"], 1);
    EXPECT_EQ(next["energy_drink_1h"], 2);  // the backend holds none of these yet
    const Json bad = Json::parse(R"({"energy_drink_1h":"lots"})");
    // One unreadable value refuses the whole rebase, and the synced counts from before remain.
    EXPECT_FALSE(roster->RebaseSharedInventory(&bad));
    EXPECT_EQ(roster->LastSynced("morble_exp_potion_small"), 5);
}

TEST_F(RosterService, AnImportIsCheckedWholeBeforeAnythingIsApplied) {
    startRoster();
    // The first key is fine and only the second is wrong. A service that applied values while
    // reading would already have set 9, which the count of 5 rules out.
    const Json bad = Json::parse(R"({"morble_exp_potion_small":9,"energy_drink_1h":"lots"})");
    engine::LogCapture log;
    EXPECT_FALSE(roster->ImportFromSharedInventory(&bad));
    EXPECT_EQ(roster->GetExpPotionCount(MorbleExpPotionTier::Small), 5);
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "\"energy_drink_1h\" is not a 32-bit integer"));
    const Json notObject = Json::array();
    EXPECT_FALSE(roster->ImportFromSharedInventory(&notObject));
    EXPECT_FALSE(roster->AcknowledgeDeltas(&bad));
    EXPECT_EQ(roster->GetExpPotionCount(MorbleExpPotionTier::Small), 5);
    // Whole numbers are also accepted as text and as 1.0. An import is the full state, so a key it
    // leaves out is set to 0, unlike a negative count in a snapshot.
    const Json good = Json::parse(R"({"morble_exp_potion_large":"3","energy_drink_8h":1.0})");
    ASSERT_TRUE(roster->ImportFromSharedInventory(&good));
    EXPECT_EQ(roster->GetExpPotionCount(MorbleExpPotionTier::Small), 0);  // absent: 0
    EXPECT_EQ(roster->GetExpPotionCount(MorbleExpPotionTier::Large), 3);
    EXPECT_EQ(roster->GetEnergyDrinkCount(MorbleEnergyDrinkTier::Drink8h), 1);
    EXPECT_EQ(roster->LastSynced("morble_exp_potion_large"), 3);
    Json absolute = Json::object();
    absolute["OreIron"] = 4;
    // Writes the counts themselves and not deltas: eight keys beside the material that was already
    // there make nine.
    roster->ExportToSharedInventory(&absolute);
    EXPECT_EQ(absolute.size(), 9u);
    EXPECT_EQ(absolute["OreIron"], 4);
    EXPECT_EQ(absolute["energy_drink_8h"], 1);
}

// ---- gathers -------------------------------------------------------------------------------

TEST_F(RosterService, AStaleGatherNeverReplacesANewerOne) {
    testing_support::LoopbackBackend server;
    engine::Device::setInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    HalvaneGraphQLClient::SetEndpointSource([&] { return HalvaneGraphQLClient::Endpoint{server.graphqlUrl(), ""}; });
    // Asking for the instance creates the client, so it exists before the roster starts and
    // gathers through it.
    HalvaneGraphQLClient::Instance();
    server.setWalletVozerud(kOwner, testing_support::LoopbackGraphQL::makeWallet(3, 100));
    const std::string other = "kavrin:ffffffffffffffffffffffffffffffffffffffff";
    server.setWalletVozerud("0xffffffffffffffffffffffffffffffffffffffff", testing_support::LoopbackGraphQL::makeWallet(2, 900));
    std::string address = kAddress;
    // The address is read through a reference, so assigning to it later in the test switches the
    // account as the roster sees it.
    MorbleInventoryService::SetAccountLink({nullptr, [&] { return address; }});
    startRoster();
    server.injectFault("graphql", {testing_support::LoopbackBackend::Fault::Kind::Delay, 200, 1500, 1});
    bool slowDone = false;
    engine::Tasks::run([](MorbleInventoryService* r, bool& done) -> engine::Task<> {
        co_await r->RefreshVozerudFromCloudAsync();
        done = true;
    }(roster, slowDone));
    // The slow request must have reached the server before the account changes. Otherwise the
    // single delay could fall on the second gather and the test would check nothing.
    ASSERT_TRUE(stepUntil([&] { return server.requestCount("graphql") >= 1; }));
    address = other;
    gather();
    EXPECT_NE(roster->GetMorble("900"), nullptr);
    // The slow answer for the first account arrives last. It has to be dropped, leaving the nine
    // starters and the two Morbles of the newer account, 11 in all.
    ASSERT_TRUE(stepUntil([&] { return slowDone; }));
    EXPECT_NE(roster->GetMorble("900"), nullptr);
    EXPECT_EQ(roster->GetMorble("100"), nullptr);
    EXPECT_EQ(roster->AllVozerud().size(), 11u);
    engine::Device::setInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
}

TEST_F(RosterService, ManyFavouritesAreFoundByExactIdOnly) {
    startRoster();
    // Ids of every length, many sharing their last bytes, a favourite for every third.
    std::vector<std::string> all{"a", "B", "ab", "abc", "abd", "abcd", "abce", "12345", "12355", "100000", "100001", "1000000", "starter-tobbo"};
    // The prefix, the step of 37 and the added zeros vary length and endings while keeping the ids
    // distinct. Distinct ids matter because the loop below judges each one by its own position.
    for (int i = 0; i < 600; ++i) all.push_back((i % 2 ? "wallet-" : "") + std::to_string(1000000 + i * 37) + (i % 5 ? "" : "0000"));
    std::vector<std::string> favourites;
    for (size_t i = 0; i < all.size(); i += 3) favourites.push_back(all[i]);
    roster->ApplySnapshotData(&favourites, -1, -1);
    for (size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(all[i]);
        EXPECT_EQ(roster->IsFavorite(all[i]), i % 3 == 0);
        // An id in capitals is a different id. Those without lower-case letters, such as "B" or
        // pure digits, are not changed by this and are skipped. The cast to unsigned char is
        // needed because toupper is undefined for negative values.
        std::string upper = all[i];
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (upper != all[i]) {
            EXPECT_FALSE(roster->IsFavorite(upper));
        }
    }
    EXPECT_FALSE(roster->IsFavorite(""));
    roster->ToggleFavorite("a");
    EXPECT_FALSE(roster->IsFavorite("a"));
    // An id need not belong to a Morble in the roster to be a favourite.
    roster->ToggleFavorite("zz");
    EXPECT_TRUE(roster->IsFavorite("zz"));
}

TEST_F(RosterService, TheDefaultOrderHoldsOverManyVozerud) {
    startRoster();
    // Levels out of the usual range, ids equal in their first eight bytes or in letter case,
    // wallet Vozerud named like starters.
    std::vector<MorbleModelPtr> wallet;
    // The smallest int is written as a subtraction because 2147483648 does not fit an int before
    // the minus is applied.
    const int levels[] = {-5, 0, 1, 7, 60, 61, 2147483647, -2147483647 - 1};
    for (int i = 0; i < 300; ++i) {
        // Since 7 and 300 share no factor, i * 7 % 300 gives each i a different number and mixes
        // the order. For example, 43 gives 301 % 300 = 1.
        std::string id = i % 4 == 0 ? "Starter-w" + std::to_string(i) : (i % 4 == 1 ? "12345678-" : "12345678") + std::to_string(i * 7 % 300);
        if (i % 6 == 2) id = "AbCdEfGh" + std::to_string(i);
        wallet.push_back(walletMorble(id, levels[i % 8], static_cast<MorbleClassType>(i % Model::MorbleClassTypeCount)));
    }
    roster->MorbleCollection().AddOrUpdateVozerud(&wallet);
    for (int i = 0; i < 300; i += 11) roster->ToggleFavorite(wallet[static_cast<size_t>(i)]->id);
    const auto folded = [](std::string id) {
        for (char& c : id) c = Model::OrdinalIgnoreCase::fold(c);
        return id;
    };
    // A wallet Morble whose id begins with "starter-", in any letter case, is sorted as a starter
    // even though its flag is not set.
    const auto starter = [](const MorbleModelPtr& m) { return m->isStarter || Model::OrdinalIgnoreCase::startsWith(m->id, "starter-"); };
    const auto sorted = roster->GetFilteredAndSortedVozerud("", "", "Favorites", false);
    ASSERT_EQ(sorted.size(), roster->AllVozerud().size());
    for (size_t i = 1; i < sorted.size(); ++i) {
        const auto& a = sorted[i - 1];
        const auto& b = sorted[i];
        SCOPED_TRACE(a->id + " before " + b->id);
        // The key spells out the default order: favourites, starters, higher level, then the
        // folded id. False sorts before true, hence the negations. The level is widened to 64 bits
        // before its sign is turned, because negating the smallest int would overflow.
        const auto keyA = std::make_tuple(!roster->IsFavorite(a->id), !starter(a), -int64_t{a->stage}, folded(a->id));
        const auto keyB = std::make_tuple(!roster->IsFavorite(b->id), !starter(b), -int64_t{b->stage}, folded(b->id));
        EXPECT_LE(keyA, keyB);
    }
    const auto byId = roster->GetFilteredAndSortedVozerud("", "", "ID", false);
    for (size_t i = 1; i < byId.size(); ++i) EXPECT_LE(folded(byId[i - 1]->id), folded(byId[i]->id));
}

// A process that ends with the roster and labour services still in the scene: the scene goes
// with the process's statics, after every static the services made later than it. The child
// runs with the allocator's per-thread cache off, so that memory freed too early is reused at
// once and a late write into it fails the child instead of passing unseen.
TEST(RosterServicesAtExit, AProcessEndingWithTheServicesInTheSceneEndsCleanly) {
    // In this style the child starts the test program anew instead of only forking. It needs that,
    // because the allocator reads its settings at program start and a plain fork would keep those
    // of the parent.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    // Copied, because the pointer from getenv may no longer be valid after setenv. Later the
    // pointer is only tested for null, to choose between restoring the variable and removing it.
    const std::string kept = tunables ? tunables : "";
    ::setenv("GLIBC_TUNABLES", "glibc.malloc.tcache_count=0", 1);
    EXPECT_EXIT(
        {
            engine::Prefs::deleteAll();
            engine::GameObject::create("[MorbleInventoryService]").add<MorbleInventoryService>();
            engine::GameObject::create("[LaborShiftService]").add<Labor::LaborShiftService>();
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
    if (tunables) ::setenv("GLIBC_TUNABLES", kept.c_str(), 1);
    else ::unsetenv("GLIBC_TUNABLES");
}

namespace {

// Before, the search folded only ASCII letters: "éclair" did not find "ÉCLAIR".
TEST_F(RosterService, SearchFoldsTheCaseOfEveryLetter) {
    startRoster();
    // Both names replace the one made by the helper, so "90" can only match through the ids.
    auto chef = walletMorble("900", 2);
    chef->name = "ÉCLAIR Ñandú";
    auto plain = walletMorble("901", 2);
    plain->name = "Straße";
    const std::vector<MorbleModelPtr> wallet{chef, plain};
    roster->MorbleCollection().AddOrUpdateVozerud(&wallet);
    // Case is folded but accents are kept: "eclair" finds nothing, while "éclair" finds the
    // capitals. Folding can change the length, since "ß" matches "SS".
    const struct {
        const char* query;
        std::vector<std::string> found;
    } cases[] = {{"éclair", {"900"}}, {"ÑANDÚ", {"900"}}, {"eclair", {}}, {"STRASSE", {"901"}}, {"wéc", {}}, {"90", {"900", "901"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(ids(roster->GetFilteredAndSortedVozerud(c.query, "", "ID", false)), c.found);
    }
}

// Before, every launch of the sandbox refilled the potions and drinks to their start counts.
TEST_F(RosterService, TheSandboxsLocalCopyKeepsPotionsAndDrinksThroughARestart) {
    auto& first = engine::GameObject::create("[MorbleInventoryService]");
    // The object is inactive while the service is added, so that the flag is set before the
    // service comes to life and reads its stored counts.
    first.setActive(false);
    roster = &first.add<MorbleInventoryService>();
    roster->SetKeepsLocalCopy(true);
    first.setActive(true);
    ASSERT_TRUE(roster->TryUseExpPotion(roster->GetMorble("starter-tobbo")));
    roster->AddEnergyDrinks(Services::MorbleEnergyDrinkTier::Drink8h, 3);
    roster->SetEnergyDrinkCount(Services::MorbleEnergyDrinkTier::Drink1h, 1);
    // One Small potion of the five has been used, and this number is what the second service must
    // show. A refill to the start counts would also turn the drinks back to 0 and 2.
    const int exp = roster->ExpPotionsCount();
    stopServices();

    auto& second = engine::GameObject::create("[MorbleInventoryService]");
    second.setActive(false);
    roster = &second.add<MorbleInventoryService>();
    roster->SetKeepsLocalCopy(true);
    second.setActive(true);
    EXPECT_EQ(roster->ExpPotionsCount(), exp);
    EXPECT_EQ(roster->GetEnergyDrinkCount(Services::MorbleEnergyDrinkTier::Drink8h), 3);
    EXPECT_EQ(roster->GetEnergyDrinkCount(Services::MorbleEnergyDrinkTier::Drink1h), 1);
    stopServices();

    // Online the counts come from the cloud: the start counts, whatever a sandbox kept.
    startRoster();
    // The three drinks kept by the sandbox copy must not show up in a service started without the
    // flag.
    EXPECT_EQ(roster->GetEnergyDrinkCount(Services::MorbleEnergyDrinkTier::Drink8h), 0);
}

}  // namespace
