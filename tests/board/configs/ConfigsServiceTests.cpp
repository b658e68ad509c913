/*
 * Checks how the configs service loads its container and answers lookups from it. One group of
 * tests runs the asynchronous load against a resource folder, either the shipped one or an empty
 * one. The rest hand a small container built in memory straight to StoreContainer. Together they
 * pin down the lookup rules: the first match wins, unknown keys give null or no value, and a
 * container with a duplicate key is refused as a whole.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board/services/configs/ConfigsService.h"
#include "core/config/effects/JumpEffectConfig.h"
#include "core/config/effects/MoveEffectConfig.h"
#include "engine/log/Log.h"
#include "engine/resources/Resources.h"
#include "engine/tasks/Task.h"
#include "tests/board/support/BoardTestContent.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

namespace {

using namespace board_test;
using Game::Configs::Services::ConfigsService;
using Core::Configs::Types::CurrencyType;

// Runs the real load on the engine. Each test sets the resource root before calling load(),
// because the container is read from there.
class ConfigsServiceLoad : public testing_support::EngineFixture {
protected:
    // The resource root is shared by the whole process, so it is put back here. Otherwise later
    // tests would look in the temporary folder.
    void TearDown() override {
        engine::Resources::setRoot(testing_support::resourcesDir());
        EngineFixture::TearDown();
    }
    // Steps the engine until the load is done and only then asks for its result. A failed ASSERT
    // in here leaves this helper but not the test that called it.
    void load() {
        engine::Task<> task = service.Load();
        ASSERT_TRUE(stepUntil([&] { return task.isDone(); }));
        task.result();
    }
    ConfigsService service;
};

TEST_F(ConfigsServiceLoad, LoadsTheShippedContainerAndAnswersFromIt) {
    engine::Resources::setRoot(testing_support::resourcesDir());
    load();
    ASSERT_NE(service.LevelConfig(), nullptr);
    ASSERT_NE(service.GameConfig(), nullptr);
    ASSERT_NE(service.InventoryConfig(), nullptr);
    ASSERT_NE(service.HintsConfig(), nullptr);

    auto kinds = service.GetConfigs();
    ASSERT_FALSE(kinds.empty());
    for (const auto& kind : kinds) {
        // Compares pointers, so looking a kind up by its id must give the very object that the
        // list holds. Two different kinds with one id would fail here.
        ASSERT_EQ(service.GetConfig(kind->Id()), kind);
        auto chain = service.GetEvolutionByElement(kind.get());
        ASSERT_NE(chain, nullptr);
        EXPECT_EQ(service.GetEvolutionIdByElement(kind.get()), chain->Id);
        EXPECT_EQ(service.GetEvolutionData(chain->Id), chain);
    }
    EXPECT_EQ(service.GetElementPrefab(ElementType::Regular), "Prefabs/Field/FieldElement");
    EXPECT_EQ(service.GetElementPrefab(ElementType::Generator), "Prefabs/Field/FieldGeneratorElement");
    EXPECT_EQ(service.GetCurrencyIcon(CurrencyType::Soft), "Sprites/Currency/Gold");
    EXPECT_NE(service.GetEffectConfig<Core::Configs::Effects::MoveEffectConfig>("Move Element"), nullptr);
    // The effect exists but has another type, so asking for the wrong type gives null, just as an
    // unknown name does.
    EXPECT_EQ(service.GetEffectConfig<Core::Configs::Effects::JumpEffectConfig>("Move Element"), nullptr);
    EXPECT_EQ(service.GetEffectConfig("No Such Effect"), nullptr);
    EXPECT_TRUE(service.GetLevelUpData(1).has_value());
}

TEST_F(ConfigsServiceLoad, AMissingContainerLogsOnceAndLeavesEverythingEmpty) {
    testing_support::TempDir empty;
    engine::Resources::setRoot(empty.path());
    // The capture has to be in place before load() so that it sees the message. Comparing the
    // whole list of Info lines also proves that nothing else was logged at that level.
    engine::LogCapture log;
    load();
    EXPECT_EQ(log.lines(engine::LogLevel::Info),
              std::vector<std::string>{"[ConfigsService] Something went wrong while loading configs container."});
    // After a failed load the getters must still be callable and report that there is nothing.
    EXPECT_EQ(service.LevelConfig(), nullptr);
    EXPECT_EQ(service.GameConfig(), nullptr);
    EXPECT_EQ(service.InventoryConfig(), nullptr);
    EXPECT_EQ(service.HintsConfig(), nullptr);
    EXPECT_TRUE(service.GetConfigs().empty());
    EXPECT_EQ(service.GetLevelUpData(1), std::nullopt);
    EXPECT_EQ(service.GetElementPrefab(ElementType::Regular), std::nullopt);
}

TEST(ConfigsService, LooksKindsUpByIdOverTheLevelsChainsInOrder) {
    auto a1 = regular("a1"), a2 = regular("a2"), shared = regular("shared"), b2 = regular("b2");
    auto stray = regular("stray");  // a kind in no chain of the level
    ConfigsService service;
    ASSERT_TRUE(service.StoreContainer(container({chain("A", {a1, a2, shared}), chain("B", {shared, b2})})));

    // The list walks the chains in order and does not merge repeats, so a kind that stands in both
    // chains appears twice.
    EXPECT_EQ(service.GetConfigs(), (std::vector{a1, a2, shared, shared, b2}));
    EXPECT_EQ(service.GetConfigs([](const ElementConfig& k) { return k.Id().starts_with("a"); }),
              (std::vector{a1, a2}));
    EXPECT_EQ(service.GetConfig("b2"), b2);
    // A kind is found only through the level's chains; that the object exists elsewhere is not
    // enough.
    EXPECT_EQ(service.GetConfig("stray"), nullptr);
    EXPECT_EQ(service.GetConfig(""), nullptr);
    // The shared kind stands in A and in B, and the first chain in order is the answer.
    EXPECT_EQ(service.GetEvolutionIdByElement(shared.get()), "A");
    EXPECT_EQ(service.GetEvolutionIdByElement(stray.get()), std::nullopt);
    EXPECT_EQ(service.GetEvolutionByElement(nullptr), nullptr);
    EXPECT_EQ(service.GetEvolutionData("B")->Id, "B");
    // Chain ids are compared with case, so "b" does not find "B".
    EXPECT_EQ(service.GetEvolutionData("b"), nullptr);
}

// Levels count from 1. With three rows, -3 and 0 fall back to the first row (100) and 10 to the
// last (150).
TEST(ConfigsService, LevelUpDataClampsTheLevelToTheTable) {
    auto c = container({});
    auto table = std::make_shared<Core::Configs::LevelUp::LevelUpConfig>();
    table->LevelUp = {{100, {}}, {120, {}}, {150, {}}};
    c->LevelUpConfig = table;
    ConfigsService service;
    ASSERT_TRUE(service.StoreContainer(c));
    struct Case {
        int level;
        int experience;
    };
    for (const Case& k : {Case{-3, 100}, Case{0, 100}, Case{1, 100}, Case{2, 120}, Case{3, 150}, Case{10, 150}}) {
        SCOPED_TRACE(k.level);
        ASSERT_TRUE(service.GetLevelUpData(k.level).has_value());
        EXPECT_EQ(service.GetLevelUpData(k.level)->Experience, k.experience);
    }
    // The service holds the same table object, so clearing it shows without storing again. An
    // empty table has no row to clamp to and gives no value.
    table->LevelUp.clear();
    EXPECT_EQ(service.GetLevelUpData(1), std::nullopt);
}

TEST(ConfigsService, CurrencyIconIsTheFirstEntryOfThatCurrency) {
    auto c = container({});
    auto icons = std::make_shared<Core::Configs::Icons::GameIconsConfig>();
    // Two icons for one currency are allowed, unlike two prefabs for one element type; the later
    // one is simply not used.
    icons->InfoPanelCurrencyIcons = {{CurrencyType::Hard, "Sprites/Hard1"}, {CurrencyType::Hard, "Sprites/Hard2"}};
    c->IconsConfig = icons;
    ConfigsService service;
    ASSERT_TRUE(service.StoreContainer(c));
    EXPECT_EQ(service.GetCurrencyIcon(CurrencyType::Hard), "Sprites/Hard1");
    EXPECT_EQ(service.GetCurrencyIcon(CurrencyType::Soft), std::nullopt);
}

TEST(ConfigsService, AContainerWithADuplicateKeyStoresNothing) {
    auto twoTemplates = container({chain("A", {regular("a")})});
    // One extra entry is enough for a duplicate, as the helper's container already has a prefab
    // for regular elements.
    twoTemplates->Prefabs.push_back({ElementType::Regular, "Prefabs/Other"});
    auto twoEffects = container({chain("A", {regular("a")})});
    for (int i = 0; i < 2; ++i) {
        auto effect = std::make_shared<Core::Configs::Effects::EffectConfig>();
        effect->Name = "Move Element";
        twoEffects->EffectConfigs.push_back(effect);
    }
    for (const auto& faulty : {twoTemplates, twoEffects}) {
        ConfigsService service;
        engine::LogCapture log;
        EXPECT_FALSE(service.StoreContainer(faulty));
        EXPECT_TRUE(log.contains(engine::LogLevel::Error, "[ConfigsService] The configs container holds two entries"));
        // The chain in the container is valid, yet it must not show up either: a refused container
        // leaves the service as empty as before.
        EXPECT_EQ(service.LevelConfig(), nullptr);
        EXPECT_TRUE(service.GetConfigs().empty());
        EXPECT_EQ(service.GetElementPrefab(ElementType::Regular), std::nullopt);
    }
}

}  // namespace
