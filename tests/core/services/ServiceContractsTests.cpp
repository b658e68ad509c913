/*
 * Checks the service contracts that carry behaviour of their own: the save-type flags, and the
 * typed helpers that the load and configs interfaces build on their virtual functions. Two small
 * classes supply those virtual functions, one from a map of texts and one with a single effect, so
 * the tests see what the helpers add. Including the contract headers together also makes the
 * compiler check that they fit in one program.
 */
#include <gtest/gtest.h>

#include <map>

#include "board/saves/UserData.h"
#include "core/config/effects/JumpEffectConfig.h"
#include "core/config/effects/MoveEffectConfig.h"
#include "core/services/GameSaveType.h"
#include "core/services/IConfigsService.h"
#include "core/services/ICurrencyService.h"
#include "core/services/IElementService.h"
#include "core/services/IElementsStockComponent.h"
#include "core/services/IElementsStockService.h"
#include "core/services/IEnergyService.h"
#include "core/services/IEvolutionsService.h"
#include "core/services/IFieldElementModel.h"
#include "core/services/IFieldElementPresenter.h"
#include "core/services/IFieldElementView.h"
#include "core/services/IGameFieldActionsService.h"
#include "core/services/IGameFieldService.h"
#include "core/services/IGameLoadService.h"
#include "core/services/IGameSaveService.h"
#include "core/services/IGameService.h"
#include "core/services/IGeneratorsService.h"
#include "core/services/IInfoPanelService.h"
#include "core/services/IInventoryDropTarget.h"
#include "core/services/IInventoryService.h"
#include "core/services/ILocalizationService.h"
#include "core/services/IResourcesLoaderService.h"
#include "core/services/IUserProgressService.h"
#include "core/services/IUserService.h"

using namespace Blendora::Core;
using Saves::GameSaveType;

TEST(GameSaveType, AllIsTheUnionOfTheFiveRecords) {
    EXPECT_EQ(GameSaveType::Field | GameSaveType::Inventory | GameSaveType::User | GameSaveType::Stock |
                  GameSaveType::EvolutionsProgress,
              GameSaveType::All);
    // Five separate bits add up to 1 + 2 + 4 + 8 + 16 = 31.
    EXPECT_EQ(static_cast<int>(GameSaveType::All), 31);
    const auto fieldAndUser = GameSaveType::Field | GameSaveType::User;
    // 5 is 4 + 1, so Field and User hold these two bits between them, and the other three flags
    // must test false.
    EXPECT_EQ(static_cast<int>(fieldAndUser), 5);
    EXPECT_TRUE(Saves::HasFlag(fieldAndUser, GameSaveType::Field));
    EXPECT_TRUE(Saves::HasFlag(fieldAndUser, GameSaveType::User));
    EXPECT_FALSE(Saves::HasFlag(fieldAndUser, GameSaveType::Inventory));
    EXPECT_FALSE(Saves::HasFlag(fieldAndUser, GameSaveType::Stock));
    EXPECT_FALSE(Saves::HasFlag(fieldAndUser, GameSaveType::EvolutionsProgress));
}

namespace {

// Serves record texts from memory and keeps the requested names in order, so a test can see which
// file name the typed Load chose.
class StoredRecords final : public Services::IGameLoadService {
public:
    std::optional<std::string> LoadRecordText(std::string_view name) override {
        // Noted before the lookup, so requests that find nothing are listed too. The view is
        // copied into a string because its text may not outlive the call.
        asked.emplace_back(name);
        // A map with the default comparison cannot be searched by string_view, hence the temporary
        // string.
        auto it = files.find(std::string(name));
        // No record gives an empty optional and not an empty text, so the two cases stay distinct
        // for the caller.
        if (it == files.end()) return std::nullopt;
        return it->second;
    }
    std::map<std::string, std::string> files;
    std::vector<std::string> asked;
};

}  // namespace

TEST(GameLoadService, LoadOfARecordTypeReadsItsFile) {
    StoredRecords store;
    // With nothing stored, the typed Load gives an empty result and not a default UserData.
    EXPECT_FALSE(store.Load<Blendora::Game::User::UserData>());
    // The record is JSON with short keys; the 4 under l is what Level() must return.
    store.files["user.dat"] = R"({"n":"Ana","l":4})";
    auto user = store.Load<Blendora::Game::User::UserData>();
    ASSERT_TRUE(user);
    EXPECT_EQ(user->Level(), 4);
    // The name appears twice because the first, fruitless Load asked for it as well, and the
    // second goes back to the store.
    EXPECT_EQ(store.asked, (std::vector<std::string>{"user.dat", "user.dat"}));
}

namespace {

// Knows one effect and answers the other lookups with null, nullopt or an empty list, which is
// enough for the typed effect lookup under test.
class EffectsOnly final : public Services::IConfigsService {
public:
    // The co_return makes this a coroutine that finishes without loading anything.
    engine::Task<> Load() override { co_return; }
    std::shared_ptr<const Configs::LevelConfig> LevelConfig() const override { return nullptr; }
    std::shared_ptr<const Configs::GameConfig> GameConfig() const override { return nullptr; }
    std::shared_ptr<const Configs::Inventory::InventoryConfig> InventoryConfig() const override { return nullptr; }
    std::shared_ptr<const Configs::Hints::HintsConfig> HintsConfig() const override { return nullptr; }
    std::optional<std::string> GetCurrencyIcon(Configs::Types::CurrencyType) const override { return std::nullopt; }
    Configs::Data::EvolutionDataPtr GetEvolutionData(std::string_view) const override { return nullptr; }
    std::optional<std::string> GetEvolutionIdByElement(const Configs::Elements::ElementConfig*) const override {
        return std::nullopt;
    }
    Configs::Data::EvolutionDataPtr GetEvolutionByElement(const Configs::Elements::ElementConfig*) const override {
        return nullptr;
    }
    // Declaring this override hides the base class's typed template of the same name. The
    // using-declaration after the getters brings it back, and without it the typed calls in the
    // test would not compile.
    Configs::Effects::EffectConfigPtr GetEffectConfig(std::string_view name) const override {
        // The result is returned as the general effect pointer, so the typed lookup has to check
        // the real class itself.
        return name == "Jump Element" ? jump : nullptr;
    }
    std::optional<Configs::LevelUp::LevelUpParameters> GetLevelUpData(std::int32_t) const override {
        return std::nullopt;
    }
    std::optional<std::string> GetElementPrefab(Configs::Types::ElementType) const override { return std::nullopt; }
    std::vector<Configs::Elements::ElementConfigPtr> GetConfigs(ElementPredicate) const override { return {}; }
    Configs::Elements::ElementConfigPtr GetConfig(std::string_view) const override { return nullptr; }
    using IConfigsService::GetEffectConfig;

    // Kept under its concrete type so that the test can compare the returned pointer with this
    // very object.
    std::shared_ptr<Configs::Effects::JumpEffectConfig> jump = std::make_shared<Configs::Effects::JumpEffectConfig>();
};

}  // namespace

TEST(ConfigsServiceContract, TypedEffectLookupNeedsTheRightClass) {
    EffectsOnly configs;
    EXPECT_EQ(configs.GetEffectConfig<Configs::Effects::JumpEffectConfig>("Jump Element"), configs.jump);
    // The name is found, but the object behind it is a JumpEffectConfig, so the answer is null and
    // not a wrongly typed pointer.
    EXPECT_FALSE(configs.GetEffectConfig<Configs::Effects::MoveEffectConfig>("Jump Element"));
    // Here the class would fit but the name is unknown, and the null from the plain lookup passes
    // through.
    EXPECT_FALSE(configs.GetEffectConfig<Configs::Effects::JumpEffectConfig>("Move Element"));
}
