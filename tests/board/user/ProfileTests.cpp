/*
 * Checks the integer value type behind the player's balances, the user model that groups those
 * values, and the two services that create, load, charge and credit a profile. The value and model
 * tests build their objects directly, while the service tests resolve everything from the
 * container and share one model. Calls go in through the services and results are read back from
 * that model, with a recording save service showing whether a save was asked for. Whole records
 * are compared as JSON text, so a change to an unrelated field also fails the test.
 */
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <regex>
#include <utility>
#include <vector>

#include "board/saves/UserData.h"
#include "board/services/user/CurrencyService.h"
#include "board/services/user/ProtectedBindableInt.h"
#include "board/services/user/UserService.h"
#include "board/services/user/UserServiceModel.h"
#include "core/di/DiContainer.h"
#include "engine/log/Log.h"
#include "tests/board/profile_support/ProfileFakes.h"
#include "tests/support/Globals.h"

namespace {

using namespace Blendora;
using Blendora::SimpleDI::DiContainer;
using Core::Configs::Elements::CurrencySettings;
using Core::Configs::Types::ConsumableOperationType;
using Core::Configs::Types::CurrencyType;
using Game::Services::ProtectedBindableInt;
using Game::Services::UserServiceModel;
using Changes = std::vector<std::pair<int, int>>;

// Collects (from, to) pairs in the order they are raised. The callback captures this, so a log has
// to stay where it was constructed for as long as the value can still change; copying or moving it
// would leave the callback writing to the old object.
struct ChangeLog {
    explicit ChangeLog(ProtectedBindableInt& value) {
        value.Subscribe([this](const std::int32_t& from, const std::int32_t& to) { changes.emplace_back(from, to); });
    }
    Changes changes;
};

// Subtraction stops at zero, so 3 - 10 gives 0 and not -7, but negative results are not barred in
// general: division truncates toward zero and takes -7 / 2 to -3. Results outside the int range
// stick at the nearer end: 70000 * 70000 is 4,900,000,000 and becomes INT_MAX, and INT_MIN / -1
// would be one more than INT_MAX. Dividing by zero and an operation outside the enum both leave
// the value as it was.
TEST(ProtectedBindableInt, OperationsFollowTheConsumableRulesAndNeverWrap) {
    const struct {
        int current;
        ConsumableOperationType operation;
        int value;
        int expected;
    } cases[] = {
        {3, ConsumableOperationType::Subtract, 10, 0},
        {10, ConsumableOperationType::Subtract, 4, 6},
        {7, ConsumableOperationType::Divide, 2, 3},
        {-7, ConsumableOperationType::Divide, 2, -3},
        {7, ConsumableOperationType::Divide, 0, 7},
        {95, ConsumableOperationType::Add, 10, 105},  // not capped at any game limit
        {6, ConsumableOperationType::Multiply, 3, 18},
        {INT_MAX, ConsumableOperationType::Add, 1, INT_MAX},
        {70000, ConsumableOperationType::Multiply, 70000, INT_MAX},
        {70000, ConsumableOperationType::Multiply, -70000, INT_MIN},
        {INT_MIN, ConsumableOperationType::Divide, -1, INT_MAX},
        {5, static_cast<ConsumableOperationType>(9), 3, 5},
    };
    for (const auto& c : cases) {
        // A new value for each row keeps the rows independent, so they can be reordered or removed
        // freely.
        ProtectedBindableInt value(c.current);
        value.ApplyOperation(c.operation, c.value, false);
        EXPECT_EQ(value.Value(), c.expected) << c.current << " op " << static_cast<int>(c.operation) << " " << c.value;
    }
}

TEST(ProtectedBindableInt, HeldChangesAreReportedOnceAtRelease) {
    ProtectedBindableInt value(0);
    ChangeLog log(value);
    value.Hold();
    value.SetValue(5);
    value.SetValue(7);
    value.SetValue(9);
    EXPECT_TRUE(log.changes.empty());
    value.Release();
    // The reported start is the value before the last assignment, 7, and not the 0 that stood when
    // Hold was called. Listeners that add up differences would therefore miss the steps 0 to 5 and
    // 5 to 7.
    EXPECT_EQ(log.changes, (Changes{{7, 9}}));

    // ApplyOperation with hold holds first; the change waits for Release.
    value.ApplyOperation(ConsumableOperationType::Add, 1, true);
    // Still only the entry from the first release, which proves the addition stayed silent.
    EXPECT_EQ(log.changes.size(), 1u);
    value.Release();
    EXPECT_EQ(log.changes.back(), (std::pair<int, int>{9, 10}));
    EXPECT_EQ(static_cast<std::int32_t>(value), 10);
}

// The final true asks for a call during Subscribe itself. No earlier value exists to report then,
// so the from side is 0 and a value of 4 arrives as {0, 4}.
TEST(ProtectedBindableInt, FromToSubscribeWithImmediateCallReportsZeroToCurrent) {
    ProtectedBindableInt value(4);
    Changes seen;
    value.Subscribe([&](const std::int32_t& from, const std::int32_t& to) { seen.emplace_back(from, to); }, true);
    EXPECT_EQ(seen, (Changes{{0, 4}}));
}

// Builds a full record in one expression. The balances, level and experience are neighbouring
// ints, so swapped arguments still compile; keep to the order energy, soft, hard, splitters,
// level, experience.
Game::User::UserData record(std::string name, int energy, int soft, int hard, int splitters, int level, int xp,
                            std::int64_t start, int tokens = 0) {
    Game::User::UserData r;
    r.SetName(std::move(name));
    r.SetEnergy(energy);
    r.SetSoftCurrency(soft);
    r.SetHardCurrency(hard);
    r.SetSplitters(splitters);
    r.SetLevel(level);
    r.SetExperience(xp);
    r.SetEnergyRestoringStartTime(start);
    r.SetTarnelToken(tokens);
    return r;
}

TEST(UserServiceModel, SetRaisesEachChangedValueInRecordOrderWithTheTokensLast) {
    UserServiceModel model;
    // Set before anyone subscribes, so it is not logged itself. It gives the later Set a real
    // token change, 42 to 13, to raise.
    model.TarnelToken().SetValue(42);
    std::vector<std::string> order;
    model.Name().Subscribe([&](const std::optional<std::string>&) { order.push_back("name"); });
    const std::pair<const char*, ProtectedBindableInt*> fields[] = {
        {"energy", &model.Energy()},       {"soft", &model.SoftCurrency()}, {"hard", &model.HardCurrency()},
        {"splitters", &model.Splitters()}, {"level", &model.Level()},       {"xp", &model.Experience()},
        {"tokens", &model.TarnelToken()}};
    for (const auto& field : fields) {
        // The callback outlives this loop pass, so it takes its own copy of the name, while order
        // is shared by reference with the rest of the test.
        const std::string name = field.first;
        field.second->Subscribe([&order, name](const std::int32_t&) { order.push_back(name); });
    }

    // Every number here is non-zero and unlike the others, so a value copied into the wrong field
    // shows up in the JSON comparison.
    const auto saved = record("Ana", 7, 100, 5, 2, 3, 40, 1'700'000'000, 13);
    model.Set(saved);
    EXPECT_EQ(order,
              (std::vector<std::string>{"name", "energy", "soft", "hard", "splitters", "level", "xp", "tokens"}));
    EXPECT_EQ(model.EnergyRestoringStartTime(), 1'700'000'000);
    EXPECT_EQ(model.TarnelToken().Value(), 13);
    EXPECT_EQ(model.GetData()->ToJsonText(), saved.ToJsonText());

    // The same record again changes nothing, so nothing is raised.
    order.clear();
    model.Set(saved);
    EXPECT_TRUE(order.empty());
}

// Wires the real user and currency services to fake configs and a recording save service. The
// order in SetUp matters: the base class first, then the config numbers, the registrations,
// PostProcess, and only then the lookups.
class ProfileServices : public testing_support::FreshGlobals {
protected:
    void SetUp() override {
        FreshGlobals::SetUp();
        configs->game->EnergyCap = 10;
        configs->game->EnergyRestoreTime = 120;
        configs->game->InitialSoftCurrency = 200;
        configs->game->InitialHardCurrency = 20;
        configs->game->InitialSplittersCount = 2;
        DiContainer::RegisterInstance<Core::Services::IConfigsService>(configs);
        DiContainer::RegisterInstance<Core::Services::IGameSaveService>(saves);
        DiContainer::RegisterInterfacesFor<Game::Services::UserService>().AsSingleton();
        DiContainer::RegisterInterfacesFor<Game::Services::CurrencyService>().AsSingleton();
        DiContainer::Register<UserServiceModel>().AsSingleton();
        DiContainer::PostProcess();
        // These are plain pointers to objects obtained from the container; the fixture never
        // deletes them.
        user = DiContainer::Get<Core::Services::IUserService>();
        currency = DiContainer::Get<Core::Services::ICurrencyService>();
        model = DiContainer::Get<UserServiceModel>();
    }

    // The fakes are shared with the container, so a test can still change the configs after SetUp
    // has run, as the missing-config test does.
    std::shared_ptr<profile_tests::FakeConfigs> configs = std::make_shared<profile_tests::FakeConfigs>();
    std::shared_ptr<profile_tests::RecordingSaveService> saves = std::make_shared<profile_tests::RecordingSaveService>();
    Core::Services::IUserService* user = nullptr;
    Core::Services::ICurrencyService* currency = nullptr;
    UserServiceModel* model = nullptr;
};

TEST_F(ProfileServices, AFirstProfileStartsFromTheGameConfigAndIsSaved) {
    user->CreateUser();
    ASSERT_TRUE(model->Name().Value().has_value());
    // The match keeps iterators into the string it searched, so the name is held in a local that
    // lives as long as the match does.
    std::smatch match;
    const std::string name = *model->Name().Value();
    // Must be an ASSERT, because the next check converts the captured digits and would throw if
    // nothing had matched.
    ASSERT_TRUE(std::regex_match(name, match, std::regex("User([0-9]+)"))) << name;
    EXPECT_LE(std::stoi(match[1]), 65534);
    // Energy begins full, at the cap of 10, whereas the other three balances come from their own
    // initial settings.
    EXPECT_EQ(model->Energy().Value(), 10);
    EXPECT_EQ(model->SoftCurrency().Value(), 200);
    EXPECT_EQ(model->HardCurrency().Value(), 20);
    EXPECT_EQ(model->Splitters().Value(), 2);
    EXPECT_EQ(model->Level().Value(), 1);
    EXPECT_EQ(model->Experience().Value(), 0);
    EXPECT_EQ(model->EnergyRestoringStartTime(), 0);
    EXPECT_EQ(saves->requests(), (std::vector<Core::Saves::GameSaveType>{Core::Saves::GameSaveType::User}));
}

TEST_F(ProfileServices, WithoutAGameConfigNoProfileIsMadeNorSaved) {
    configs->game = nullptr;
    engine::LogCapture log;
    user->CreateUser();
    EXPECT_FALSE(model->Name().Value().has_value());
    EXPECT_TRUE(saves->requests().empty());
    // Only the level and the prefix are pinned, which leaves the wording of the message free to
    // change.
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "[UserService] "));
}

// Energy stays at 3 although the cap is 10 and a restore start time is present, so loading neither
// tops up nor recalculates. Nothing was altered, so no save is requested either.
TEST_F(ProfileServices, ASavedProfileIsCopiedAsItIs) {
    const auto saved = record("User77", 3, 15, 1, 0, 4, 12, 1'767'225'000);
    user->SetupUser(saved);
    EXPECT_EQ(model->GetData()->ToJsonText(), saved.ToJsonText());
    EXPECT_TRUE(saves->requests().empty());
}

TEST_F(ProfileServices, PayingTakesFromTheMatchingBalanceOnlyWhenItCovers) {
    model->Set(record("u", 5, 50, 8, 2, 1, 0, -1));
    // The rows run in sequence against one model, and each lists the balances left after its
    // price. The first row empties soft from 50 to 0, which is why a price of 1 is refused next.
    // The last row shows that an unknown currency is refused even when the amount is 0.
    const struct {
        CurrencySettings price;
        bool paid;
        int soft, hard, splitters, energy;
    } cases[] = {
        {{CurrencyType::Soft, 50}, true, 0, 8, 2, 5},  // exactly the balance
        {{CurrencyType::Soft, 1}, false, 0, 8, 2, 5},
        {{CurrencyType::Hard, 3}, true, 0, 5, 2, 5},
        {{CurrencyType::Splitter, 2}, true, 0, 5, 0, 5},
        {{CurrencyType::Energy, 6}, false, 0, 5, 0, 5},
        {{CurrencyType::Energy, 5}, true, 0, 5, 0, 0},
        {{static_cast<CurrencyType>(4), 0}, false, 0, 5, 0, 0},
    };
    int raised = 0;
    // Subscribed after the model was filled, so the count covers payments only. Just one row takes
    // soft currency, hence the single call expected at the end.
    model->SoftCurrency().Subscribe([&](const std::int32_t&) { ++raised; });
    for (const auto& c : cases) {
        EXPECT_EQ(currency->TryPay(c.price), c.paid) << static_cast<int>(c.price.Currency) << " " << c.price.Amount;
        EXPECT_EQ(model->SoftCurrency().Value(), c.soft);
        EXPECT_EQ(model->HardCurrency().Value(), c.hard);
        EXPECT_EQ(model->Splitters().Value(), c.splitters);
        EXPECT_EQ(model->Energy().Value(), c.energy);
    }
    EXPECT_EQ(raised, 1);  // a refused price raises nothing
    EXPECT_TRUE(saves->requests().empty());
}

TEST_F(ProfileServices, SellingPaysIntoTheMatchingBalance) {
    // One below the limit, so adding 10 would pass INT_MAX and has to stop there.
    model->Set(record("u", 5, INT_MAX - 1, 0, 1, 1, 0, -1));
    currency->Sell({CurrencyType::Splitter, 3});
    EXPECT_EQ(model->Splitters().Value(), 4);
    currency->Sell({CurrencyType::Soft, 10});
    EXPECT_EQ(model->SoftCurrency().Value(), INT_MAX);  // a full purse stays full, never negative
    currency->Sell({static_cast<CurrencyType>(-1), 10});
    // Comparing the full record shows that selling for an unknown currency touched no balance at
    // all.
    EXPECT_EQ(model->GetData()->ToJsonText(), record("u", 5, INT_MAX, 0, 4, 1, 0, -1).ToJsonText());
    EXPECT_TRUE(saves->requests().empty());
}

}  // namespace
