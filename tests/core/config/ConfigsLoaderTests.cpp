/*
 * Loads configuration through ConfigsLoader from JSON files that each test writes into a temporary
 * folder. The fixture points the resource root there, writeContainer lays out a complete set of
 * files, and the test supplies only the elements, chains and level entries it cares about.
 * LoadContainer then reads them back, and the tests check the resolved object graph and what
 * LogCapture caught. Faulty entries are logged and left out while the rest still loads; only a
 * missing container yields nothing.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/config/ConfigsLoader.h"
#include "core/config/effects/JumpEffectConfig.h"
#include "core/config/effects/MoveEffectConfig.h"
#include "engine/log/Log.h"
#include "engine/resources/Resources.h"
#include "tests/support/TempDir.h"

using namespace Blendora::Core::Configs;
using engine::LogCapture;
using engine::LogLevel;

namespace {

// The ids differ only in the last digit. LevelUp.json always names the first as a bonus, so an
// element list passed to writeContainer should contain it.
const char* kGood = "aaaaaaaa-0000-4000-8000-000000000001";
const char* kNext = "aaaaaaaa-0000-4000-8000-000000000002";
const char* kMaker = "aaaaaaaa-0000-4000-8000-000000000003";

class ConfigsLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The root is shared by the whole process, so it is saved here and put back in TearDown;
        // otherwise later tests would look in this test's folder.
        _previousRoot = engine::Resources::root();
        engine::Resources::setRoot(_dir.path());
    }
    void TearDown() override { engine::Resources::setRoot(_previousRoot); }

    // Takes a resource path without extension, as the configs refer to each other: "Configs/Game"
    // becomes Configs/Game.json under the temporary root.
    void write(const std::string& resourcePath, const std::string& text) {
        const auto file = _dir.path() / (resourcePath + ".json");
        std::filesystem::create_directories(file.parent_path());
        // The temporary stream is flushed and closed at the end of the statement, so the loader
        // sees the whole text. Writing a path again replaces its old content.
        std::ofstream(file) << text;
    }

    // A container whose parts are all present; elements and level come from the test.
    void writeContainer(const std::string& elements, const std::string& chains, const std::string& level = "[]") {
        // The names listed here must match the paths written below, since the loader follows them
        // from the container.
        write("Configs/ConfigsContainer", R"({"ElementFiles":["Configs/Elements"],
            "Prefabs":[{"Type":"Generator","Prefab":"Prefabs/Field/FieldGeneratorElement"}],
            "GameConfig":"Configs/Game","IconsConfig":"Configs/Icons","InventoryConfig":"Configs/Inventory",
            "LevelConfig":"Configs/Level","LevelUpConfig":"Configs/LevelUp","HintsConfig":"Configs/Hints",
            "EffectConfigs":["Configs/Jump","Configs/Move"]})");
        // The arguments are pasted in as raw JSON, so each must be a complete array, brackets
        // included.
        write("Configs/Elements", R"({"Elements":)" + elements + "}");
        write("Configs/Scheme", R"({"SchemeData":{"EvolutionsData":)" + chains + "}}");
        // The level names the scheme, so chains are reached through the level and not from the
        // container directly.
        write("Configs/Level", R"({"FieldWidth":7,"FieldHeight":9,"EvolutionsScheme":"Configs/Scheme","FieldElementsData":)" +
                                   level + "}");
        // SaveInterval is left out on purpose; a test checks the value it then takes.
        write("Configs/Game", R"({"EnergyCap":100,"EnergyRestoreTime":120,"LevelString":"Level"})");
        write("Configs/Icons", R"({"InfoPanelCurrencyIcons":[{"CurrencyType":"Hard","CurrencyIcon":"Sprites/Gem"}]})");
        write("Configs/Inventory", R"({"InitialCapacity":6,"PaidCells":[{"Currency":"Soft","Amount":50}]})");
        write("Configs/LevelUp", std::string(R"({"LevelUp":[{"Experience":20,"Bonuses":[")") + kGood + R"("]}]})");
        write("Configs/Hints", R"({"Interval":6.5})");
        write("Configs/Jump", R"({"Class":"JumpEffectConfig","Name":"Jump Element","Duration":0.3,
            "CurveY":{"keys":[{"time":0,"value":0},{"time":1,"value":0}]}})");
        write("Configs/Move", R"({"Class":"MoveEffectConfig","Name":"Move Element","Duration":0.35})");
    }

    testing_support::TempDir _dir;
    std::filesystem::path _previousRoot;
};

// Builds one element kind. The extra text lands after CommonSettings and inside the object, so it
// must begin with a comma, as in ,"Type":"Gadget".
std::string kindJson(const std::string& id, const std::string& name, const std::string& extra = "") {
    return R"({"Id":")" + id + R"(","CommonSettings":{"Name":")" + name + R"("})" + extra + "}";
}

}  // namespace

TEST_F(ConfigsLoaderTest, LoadsEveryPartAndResolvesReferencesById) {
    // A generator that drops kGood with weight 3 and itself with weight 1, which makes the
    // reference graph cyclic.
    const std::string maker = std::string(R"({"Id":")") + kMaker +
                              R"(","Type":"Generator","GeneratorSettings":{"MaxDrop":6,"MinDrop":2,"ChargeTime":60,
        "GenerateItems":[{"Element":")" + kGood + R"(","Possibility":3},{"Element":")" + kMaker +
                              R"(","Possibility":1}]}})";
    writeContainer("[" + kindJson(kGood, "Roll") + "," + kindJson(kNext, "Loaf") + "," + maker + "]",
                   std::string(R"([{"Id":"chain-1","Name":"Bread","Chain":[")") + kGood + R"(",")" + kNext + R"("]}])",
                   std::string(R"([{"EvolutionId":"chain-1","Element":")") + kGood +
                       R"(","IsBlocked":true,"Position":{"X":4,"Y":3}}])");
    LogCapture log;
    auto container = ConfigsLoader::LoadContainer();
    ASSERT_TRUE(container);
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // log.
    EXPECT_TRUE(log.entries().empty()) << log.entries().front().text;

    ASSERT_EQ(container->Elements.size(), 3u);
    const auto& generator = container->Elements[2];
    ASSERT_EQ(generator->GeneratorSettings.GenerateItems.size(), 2u);
    // Compares pointers: a reference by id must lead to the very object in Elements, not to an
    // equal copy.
    EXPECT_EQ(generator->GeneratorSettings.GenerateItems[0].Element(), container->Elements[0]);
    EXPECT_EQ(generator->GeneratorSettings.GenerateItems[1].Element(), generator);  // drops itself
    EXPECT_EQ(generator->GeneratorSettings.GenerateItems[0].Possibility, 3);

    ASSERT_TRUE(container->LevelConfig && container->LevelConfig->EvolutionsScheme);
    const auto* chains = container->LevelConfig->EvolutionsScheme->Evolution();
    ASSERT_TRUE(chains && chains->size() == 1);
    // Chain order matters, as the position in the chain is the tier; it must follow the order in
    // the file.
    EXPECT_EQ((*chains)[0]->Chain, (std::vector<Elements::ElementConfigPtr>{container->Elements[0], container->Elements[1]}));
    ASSERT_EQ(container->LevelConfig->FieldElementsData.size(), 1u);
    EXPECT_EQ(container->LevelConfig->FieldElementsData[0].Element, container->Elements[0]);
    EXPECT_EQ(container->LevelConfig->FieldElementsData[0].Position, Blendora::Core::FieldElements::GridPoint(4, 3));
    EXPECT_TRUE(container->LevelConfig->FieldElementsData[0].IsBlocked);

    EXPECT_EQ(container->GameConfig->EnergyCap, 100);
    EXPECT_EQ(container->GameConfig->SaveInterval, 10.0f);  // default when the asset leaves it out
    EXPECT_EQ(container->InventoryConfig->PaidCells.at(0), Elements::CurrencySettings(Types::CurrencyType::Soft, 50));
    EXPECT_EQ(container->HintsConfig->Interval, 6.5f);
    EXPECT_EQ(container->IconsConfig->InfoPanelCurrencyIcons.at(0).CurrencyIcon, "Sprites/Gem");
    EXPECT_EQ(container->LevelUpConfig->LevelUp.at(0).Bonuses.at(0), container->Elements[0]);
    ASSERT_EQ(container->Prefabs.size(), 1u);
    EXPECT_EQ(container->Prefabs[0].Type, Types::ElementType::Generator);
    ASSERT_EQ(container->EffectConfigs.size(), 2u);
    // The "Class" text in each effect file decides which C++ type is created, and the list keeps
    // the container's order.
    EXPECT_TRUE(std::dynamic_pointer_cast<Effects::JumpEffectConfig>(container->EffectConfigs[0]));
    EXPECT_EQ(container->EffectConfigs[0]->Name, "Jump Element");
    EXPECT_TRUE(std::dynamic_pointer_cast<Effects::MoveEffectConfig>(container->EffectConfigs[1]));
}

// ElementConfig makes up an id when it has none, which would differ on every load and break saved
// references. The loader therefore has to refuse the kind before that happens.
TEST_F(ConfigsLoaderTest, KindWithoutIdIsRefusedNotGivenARandomOne) {
    writeContainer(std::string("[") + kindJson("", "Nameless") + "," + kindJson(kGood, "Roll") + "]",
                   std::string(R"([{"Id":"chain-1","Chain":[")") + kGood + R"("]}])");
    LogCapture log;
    auto container = ConfigsLoader::LoadContainer();
    ASSERT_TRUE(container);
    // Only the nameless kind is dropped. The Elements[0] in the message is its place in the file,
    // while in the loaded list that place now belongs to Roll.
    ASSERT_EQ(container->Elements.size(), 1u);
    EXPECT_EQ(container->Elements[0]->Id(), kGood);
    EXPECT_TRUE(log.contains(LogLevel::Error, "[ConfigsLoader] Configs/Elements: Elements[0] (Nameless): the element kind has no Id"));
}

TEST_F(ConfigsLoaderTest, FaultsAreLoggedAndLeftOut) {
    // One fault per row: the two JSON parts to write, the level the loader must log at, and a
    // piece of the expected message.
    struct Case {
        const char* name;
        std::string elements;
        std::string chains;
        LogLevel level;
        const char* logged;
    };
    const Case cases[] = {
        {"duplicate id", "[" + kindJson(kGood, "A") + "," + kindJson(kGood, "B") + "]", "[]", LogLevel::Error,
         "is already taken"},
        {"unknown chain member", "[" + kindJson(kGood, "A") + "]",
         std::string(R"([{"Id":"c","Chain":["nope"]}])"), LogLevel::Error, "no element kind has the Id \"nope\""},
        {"wrong kind of value", "[" + kindJson(kGood, "A", R"(,"Type":"Gadget")") + "]", "[]", LogLevel::Error,
         "\"Type\" must be one of Regular, Generator"},
        {"unknown key", "[" + kindJson(kGood, "A", R"(,"Colour":"red")") + "]", "[]", LogLevel::Warning,
         "unknown key \"Colour\" ignored"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Overwrites the files of the row before, so each row starts from a full container with a
        // single fault.
        writeContainer(c.elements, c.chains);
        // A new capture per row, so a message from an earlier row cannot satisfy this one.
        LogCapture log;
        auto container = ConfigsLoader::LoadContainer();
        // Even a faulty element or chain must not cost the caller the whole container.
        ASSERT_TRUE(container);
        EXPECT_TRUE(log.contains(c.level, c.logged));
    }
}

TEST_F(ConfigsLoaderTest, CommentKeysAreNotWarnedAbout) {
    // A key with a leading underscore is a note to the reader. Compare "Colour" above, which draws
    // a warning.
    writeContainer("[" + kindJson(kGood, "A", R"(,"_note":"tier one")") + "]", "[]");
    LogCapture log;
    ASSERT_TRUE(ConfigsLoader::LoadContainer());
    EXPECT_EQ(log.count(LogLevel::Warning), 0u);
}

TEST_F(ConfigsLoaderTest, MissingContainerGivesNothing) {
    LogCapture log;
    // Nothing has been written to the folder, so the very first file is missing; the error names
    // the path that was asked for.
    EXPECT_FALSE(ConfigsLoader::LoadContainer("Configs/Nowhere"));
    EXPECT_TRUE(log.contains(LogLevel::Error, "[ConfigsLoader] Configs/Nowhere"));
}
