/*
 * Checks how a level-up message turns stored experience into levels, prizes and notices, and what
 * the progress display makes of given numbers. A typical case fills the level table, calls start()
 * to build the container and look up the service, sets level and experience with profile(), fires
 * LevelUpMessage on the bus, and then reads the user model, the recorded stock and saves, and the
 * messages caught by the fixture's listeners. profile() writes through the user pointer that
 * start() sets, so start() has to come first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "board/messages/BoardMessages.h"
#include "board/services/progress/UserProgressDisplay.h"
#include "board/services/progress/UserProgressService.h"
#include "board/services/user/UserServiceModel.h"
#include "core/di/DiContainer.h"
#include "core/messages/MessageBus.h"
#include "engine/log/Log.h"
#include "tests/board/rules_support/FakeConfigs.h"
#include "tests/board/rules_support/FakeServices.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace Blendora;
using Blendora::SimpleDI::DiContainer;
using Core::Configs::Elements::ElementConfigPtr;
using Core::Saves::GameSaveType;
using Game::Messages::LevelUpdatedMessage;
using Game::Messages::LevelUpMessage;
using Game::Messages::UpdateStockMessage;
using Game::Services::UserProgressService;
using Game::Services::UserServiceModel;
using Game::Windows::UserProgress::UserProgressDisplay;

class UserProgress : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Only the message types are registered here. The container is filled later by start(), so
        // a test can still shape the table or open a log capture before the service exists.
        Game::Messages::RegisterBoardMessages();
    }
    // Everything is registered before PostProcess(), and looked up only after it. With withStock
    // false the stock interface stays unregistered, which is how a test gets a service without
    // that collaborator.
    void start(bool withStock = true) {
        DiContainer::Register<Core::Messages::IMessageBus, Core::Messages::MessageBus>().AsSingleton();
        DiContainer::Register<UserServiceModel>().AsSingleton();
        DiContainer::RegisterInstance<Core::Services::IConfigsService>(configs);
        if (withStock) DiContainer::RegisterInstance<Core::Services::IElementsStockService>(stock);
        DiContainer::RegisterInstance<Core::Services::IGameSaveService>(saves);
        DiContainer::RegisterInterfacesFor<UserProgressService>().AsSingleton();
        DiContainer::PostProcess();
        bus = DiContainer::Get<Core::Messages::IMessageBus>();
        user = DiContainer::Get<UserServiceModel>();
        progress = DiContainer::Get<Core::Services::IUserProgressService>();
        // Both listeners join after the container is built, so the counts hold only what is sent
        // from here on.
        bus->AddListener<LevelUpdatedMessage>([this](const LevelUpdatedMessage& m) { updates.push_back(m.NextLevelExp); });
        bus->AddListener<UpdateStockMessage>([this](const UpdateStockMessage&) { ++stockMessages; });
    }
    // Entry i is level i + 1; each entry's prizes are fresh kinds.
    std::vector<std::vector<ElementConfigPtr>> table(const std::vector<int>& requirements) {
        std::vector<std::vector<ElementConfigPtr>> prizes;
        // For example, {100, 120, 150} gives level 1 the requirement 100 with prize1a and prize1b,
        // and level 2 the requirement 120 with prize2a and prize2b. Entries are appended, so a
        // second call in one test would extend the table, not replace it.
        for (std::size_t i = 0; i < requirements.size(); ++i) {
            Core::Configs::LevelUp::LevelUpParameters entry;
            entry.Experience = requirements[i];
            entry.Bonuses = {rules_tests::makeKind("prize" + std::to_string(i + 1) + "a"),
                             rules_tests::makeKind("prize" + std::to_string(i + 1) + "b")};
            // The returned lists hold the same pointers as the table, so a test can compare them
            // directly with what reached the stock.
            prizes.push_back(entry.Bonuses);
            configs->levelUp.push_back(entry);
        }
        return prizes;
    }
    void profile(int level, int experience) {
        user->Level().SetValue(level);
        user->Experience().SetValue(experience);
    }
    std::vector<GameSaveType> userSaves() const {
        std::vector<GameSaveType> out;
        for (auto r : saves->requests)
            if (r == GameSaveType::User) out.push_back(r);
        return out;
    }

    std::shared_ptr<rules_tests::FakeConfigs> configs = std::make_shared<rules_tests::FakeConfigs>();
    std::shared_ptr<rules_tests::RecordingStock> stock = std::make_shared<rules_tests::RecordingStock>();
    std::shared_ptr<rules_tests::RecordingSaves> saves = std::make_shared<rules_tests::RecordingSaves>();
    Core::Messages::IMessageBus* bus = nullptr;
    UserServiceModel* user = nullptr;
    Core::Services::IUserProgressService* progress = nullptr;
    // The NextLevelExp of each LevelUpdatedMessage, in order of arrival.
    std::vector<int> updates;
    int stockMessages = 0;
};

TEST_F(UserProgress, OneMessageAppliesEveryDueLevelAndCarriesTheRestOver) {
    auto prizes = table({100, 120, 150});
    start();
    // 250 - 100 leaves 150 at level 2, and 150 - 120 leaves 30 at level 3, where the table ends.
    // One message therefore has to bring two level-ups.
    profile(1, 250);
    int experienceEvents = 0;
    // Subscribed after profile(), so that the value set there is not counted as an event.
    user->Experience().Subscribe([&](const std::int32_t&) { ++experienceEvents; });

    bus->Fire(LevelUpMessage{});

    EXPECT_EQ(user->Level().Value(), 3);
    EXPECT_EQ(user->Experience().Value(), 30);
    // The stock must receive the prizes of level 1 before those of level 2.
    std::vector<ElementConfigPtr> expected = prizes[0];
    expected.insert(expected.end(), prizes[1].begin(), prizes[1].end());
    EXPECT_EQ(stock->added, expected);
    // Each level gained asks for its own user save and sends its own stock message.
    EXPECT_EQ(userSaves().size(), 2u);
    // Each update carries the requirement of the level just reached: 120 on entering level 2, then
    // 150 on entering level 3.
    EXPECT_EQ(updates, (std::vector<int>{120, 150}));
    EXPECT_EQ(stockMessages, 2);
    EXPECT_EQ(experienceEvents, 0) << "the carried-over experience is stored silently";
    EXPECT_FALSE(progress->CanLevelUp()) << "level 3 is the last entry";
}

TEST_F(UserProgress, LevelUpsFollowTheRequirement) {
    // The rows sit on the edges of the table 100, 120, 150: the requirement itself is enough, one
    // less is not, and from level 3 upwards no amount of experience helps. Level 9 has no entry of
    // its own and must behave like the last one.
    const struct {
        const char* name;
        int level, experience;
        int level2, experience2;
        bool couldLevelUp;
    } cases[] = {
        {"exactly the requirement leaves 0", 1, 100, 2, 0, true},
        {"one short changes nothing", 1, 99, 1, 99, false},
        {"the last entry never levels up", 3, 100000, 3, 100000, false},
        {"a level past the table reads the last entry", 9, 100000, 9, 100000, false},
    };
    table({100, 120, 150});
    start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one service, so both values are set anew each time and no row depends on
        // the result of the row before.
        profile(c.level, c.experience);
        EXPECT_EQ(progress->CanLevelUp(), c.couldLevelUp);
        bus->Fire(LevelUpMessage{});
        EXPECT_EQ(user->Level().Value(), c.level2);
        EXPECT_EQ(user->Experience().Value(), c.experience2);
    }
}

TEST_F(UserProgress, EmptyPrizeSlotsAreSkipped) {
    auto prizes = table({10, 20});
    // Only the bonuses of level 1 are replaced, with a null between the two real prizes. The stock
    // must get those two, in order and without the null.
    configs->levelUp[0].Bonuses = {prizes[0][0], nullptr, prizes[0][1]};
    start();
    profile(1, 10);
    bus->Fire(LevelUpMessage{});
    EXPECT_EQ(stock->added, prizes[0]);
    EXPECT_EQ(stockMessages, 1);
}

TEST_F(UserProgress, ARequirementOfZeroEndsAtTheLastLevelAndNeverFillsWithNaN) {
    // No level costs anything here, so experience can never stop the climb. Only the end of the
    // table does: 1 to 2, to 3, to 4, all on one message.
    table({0, 0, 0, 0});
    start();
    profile(1, 0);
    EXPECT_EQ(progress->GetCurrentLevelMaxExp(), 0);
    bus->Fire(LevelUpMessage{});
    EXPECT_EQ(user->Level().Value(), 4);
    EXPECT_EQ(user->Experience().Value(), 0);
    EXPECT_FALSE(progress->CanLevelUp());

    // 0 of 0 would be NaN in a plain floating-point division; the display is expected to show a
    // full bar instead.
    auto display = UserProgressDisplay::Make(4, 0, progress->GetCurrentLevelMaxExp());
    EXPECT_FALSE(std::isnan(display.Fill));
    EXPECT_EQ(display.Fill, 1.0f);
}

TEST_F(UserProgress, ANegativeRequirementNeverAddsExperience) {
    table({-50, 10});
    start();
    // 5 is above the requirement of -50, so the level-up is due, but subtracting -50 would turn 5
    // into 55. The experience must stay at 5, and level 2 is the last entry, so the climb ends
    // there.
    profile(1, 5);
    bus->Fire(LevelUpMessage{});
    EXPECT_EQ(user->Level().Value(), 2);
    EXPECT_EQ(user->Experience().Value(), 5);
}

TEST_F(UserProgress, WithoutATableNoLevelUpIsOffered) {
    start();
    profile(1, 100);
    // Without entries the requirement still reads 100, and the user has exactly 100. What refuses
    // the level-up below is thus the missing table and not a lack of experience.
    EXPECT_EQ(progress->GetCurrentLevelMaxExp(), 100);
    EXPECT_TRUE(progress->GetLevelUpPrizes().empty());
    EXPECT_FALSE(progress->CanLevelUp()) << "a level-up message would change nothing";
    bus->Fire(LevelUpMessage{});
    EXPECT_EQ(user->Level().Value(), 1);
    EXPECT_TRUE(updates.empty());
}

TEST_F(UserProgress, WithoutAStockTheLevelStillRises) {
    table({10, 20});
    // Opened before start(), so the error is caught whether it is logged while the container is
    // built or on the level-up.
    engine::LogCapture log;
    start(/*withStock=*/false);
    profile(1, 15);
    bus->Fire(LevelUpMessage{});
    EXPECT_EQ(user->Level().Value(), 2);
    // 15 - 10 leaves 5, the same sum as with a stock; only the prizes have nowhere to go.
    EXPECT_EQ(user->Experience().Value(), 5);
    EXPECT_EQ(updates, (std::vector<int>{20}));
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "IElementsStockService"));
}

TEST_F(UserProgress, PrizesAreThoseOfTheCurrentLevel) {
    auto prizes = table({10, 20, 30});
    start();
    // Level 2 reads entry 1 of the table. With 0 experience no level-up is due, and the prizes can
    // be asked for all the same.
    profile(2, 0);
    EXPECT_EQ(progress->GetLevelUpPrizes(), prizes[1]);
    EXPECT_EQ(progress->GetCurrentLevelMaxExp(), 20);
}

TEST(UserProgressDisplayTest, ShowsLevelProgressAndFill) {
    auto display = UserProgressDisplay::Make(4, 70, 200);
    EXPECT_EQ(display.LevelText, "4");
    EXPECT_EQ(display.ProgressText, "70/200");
    EXPECT_FLOAT_EQ(display.Fill, 0.35f);
    // 300 / 200 gives 1.5, so a caller that draws a bar has to expect values above 1.
    EXPECT_FLOAT_EQ(UserProgressDisplay::FillOf(300, 200), 1.5f) << "not clamped";
}

}  // namespace
