/*
 * The first tests check the regeneration arithmetic alone, with tables of times and expected
 * results. The others run the energy service in a container with a real message bus, a controlled
 * clock and fake configs and saves. They put energy and a restore start time into the user model,
 * announce the load, and then change the energy or fire messages. What the service did is read
 * from the model, the save requests and the list of announced countdowns. In both start times and
 * countdowns, -1 means that nothing is being restored.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <vector>

#include "board/messages/BoardMessages.h"
#include "board/services/user/EnergyRegeneration.h"
#include "board/services/user/EnergyService.h"
#include "board/services/user/UserServiceModel.h"
#include "core/di/DiContainer.h"
#include "core/messages/MessageBus.h"
#include "engine/log/Log.h"
#include "engine/time/Time.h"
#include "tests/board/profile_support/ProfileFakes.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace Blendora;
using Blendora::SimpleDI::DiContainer;
using Game::Services::EnergyRegeneration;
using Game::Services::UserServiceModel;
using State = EnergyRegeneration::State;

// The base time in Unix seconds. The fixture's clock is set to it, so S + 10 is ten seconds into a
// test and S - 20 is a period begun before it.
constexpr std::int64_t S = 1'767'225'600;

TEST(EnergyRegeneration, CatchUpAddsTheWholePeriodsThatPassedUpToTheCap) {
    // A State is the energy followed by the start of the running period. After 500 s with a period
    // of 120, four whole periods fit: 3 becomes 7, and the start moves by 480 to keep the 20 s
    // left over. After 1000 s, eight periods would give 11, so the energy stops at 10 and the
    // start becomes -1.
    const struct {
        const char* name;
        State before;
        // A period of zero or less leaves the state as it was, and so does a clock earlier than
        // the start. Energy already above the cap is kept, not cut down.
        std::int32_t cap, period;
        // With a start of INT64_MIN, a plain now - start would overflow, yet the result must be a
        // full bar. In the last case S periods of one second pass, and the sum still fits 32 bits
        // below the INT_MAX cap.
        std::int64_t now;
        State after;
    } cases[] = {
        {"reopened after 1000 s", {3, S}, 10, 120, S + 1000, {10, -1}},
        {"reopened after 500 s", {3, S}, 10, 120, S + 500, {7, S + 480}},
        {"reopened after 100 s", {3, S}, 10, 120, S + 100, {3, S}},
        {"above the cap", {12, S}, 10, 120, S + 1000, {12, -1}},
        {"at the cap", {10, 77}, 10, 120, S, {10, -1}},
        {"period 0", {3, S}, 10, 0, S + 1000, {3, S}},
        {"negative period", {3, S}, 10, -120, S + 1000, {3, S}},
        {"clock set back", {3, S}, 10, 120, S - 5000, {3, S}},
        {"start far in the past", {3, INT64_MIN}, 10, 120, S, {10, -1}},
        {"huge gap with a large cap", {0, 0}, INT_MAX, 1, S, {static_cast<std::int32_t>(S), S}},
    };
    for (const auto& c : cases) EXPECT_EQ(EnergyRegeneration::CatchUp(c.before, c.cap, c.period, c.now), c.after) << c.name;
}

TEST(EnergyRegeneration, CountdownIsNeverMinusOneWhileAPeriodRuns) {
    // The time left is held between 0 and the period. One second overdue would come out as -1,
    // which means "not restoring" and would hide a countdown that is due, so it becomes 0. A clock
    // set back by 3600 s would give 3720 and is limited to 120.
    const struct {
        const char* name;
        std::int64_t start;
        std::int32_t period;
        std::int64_t now;
        std::int64_t remaining;
    } cases[] = {
        {"not restoring", -1, 120, S, -1},
        {"just started", S, 120, S, 120},
        {"10 s in", S, 120, S + 10, 110},
        {"due now", S, 120, S + 120, 0},
        {"one second overdue", S, 120, S + 121, 0},
        {"long overdue", S, 120, S + 100000, 0},
        {"clock set back", S, 120, S - 3600, 120},
        {"period 0", S, 0, S + 10, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EnergyRegeneration::RemainingTime(c.start, c.period, c.now), c.remaining) << c.name;
}

class EnergyServiceTest : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The clock takes milliseconds while the model and the service count in seconds.
        clock->setUtcUnixMilliseconds(S * 1000);
        // The numbers in the tests below rest on this cap of 10 and the period of 120 s.
        configs->game->EnergyCap = 10;
        configs->game->EnergyRestoreTime = 120;
        Game::Messages::RegisterBoardMessages();
        DiContainer::Register<Core::Messages::IMessageBus, Core::Messages::MessageBus>().AsSingleton();
        DiContainer::RegisterInstance<Core::Services::IConfigsService>(configs);
        DiContainer::RegisterInstance<Core::Services::IGameSaveService>(saves);
        DiContainer::Register<UserServiceModel>().AsSingleton();
        DiContainer::RegisterInterfacesFor<Game::Services::EnergyService>().AsSingleton();
        DiContainer::PostProcess();
        bus = DiContainer::Get<Core::Messages::IMessageBus>();
        model = DiContainer::Get<UserServiceModel>();
        // Fetched by interface but cast to the concrete class, because a test calls Dispose on it.
        service = dynamic_cast<Game::Services::EnergyService*>(DiContainer::Get<Core::Services::IEnergyService>());
        // Listening starts before any load, so the countdown announced by the load itself is the
        // first entry in the list.
        bus->AddListener<Game::Messages::StartChargingMessage>(
            [this](const Game::Messages::StartChargingMessage& m) { countdowns.push_back(m.RemainingTime); });
    }
    // The model is filled before the message goes out, since the service works out its first
    // countdown from these values when the load is announced.
    void load(std::int32_t energy, std::int64_t start) {
        model->Energy().SetValue(energy);
        model->SetEnergyRestoringStartTime(start);
        bus->Fire<Game::Messages::LoadedGameMessage>();
    }
    std::int64_t now() const { return engine::Time::utcUnixSeconds(); }
    // Has no lower limit; the caller makes sure there is enough energy to take.
    void spend(std::int32_t points) { model->Energy().SetValue(model->Energy().Value() - points); }

    std::shared_ptr<profile_tests::FakeConfigs> configs = std::make_shared<profile_tests::FakeConfigs>();
    std::shared_ptr<profile_tests::RecordingSaveService> saves = std::make_shared<profile_tests::RecordingSaveService>();
    Core::Messages::IMessageBus* bus = nullptr;
    UserServiceModel* model = nullptr;
    Game::Services::EnergyService* service = nullptr;
    std::vector<std::int64_t> countdowns;
};

TEST_F(EnergyServiceTest, AFullBarHidesTheCountdownAtLoadAndSpendingStartsAPeriod) {
    load(10, -1);
    EXPECT_EQ(countdowns, (std::vector<std::int64_t>{-1}));
    EXPECT_EQ(saves->count(Core::Saves::GameSaveType::User), 1u);

    // Dropping from 10 to 9 is the first step below the cap, so a period starts now and the full
    // 120 s are announced.
    spend(1);
    EXPECT_EQ(model->EnergyRestoringStartTime(), S);
    clock->advance(10);
    spend(1);
    EXPECT_EQ(model->EnergyRestoringStartTime(), S);  // the running period goes on
    EXPECT_EQ(countdowns, (std::vector<std::int64_t>{-1, 120, 110}));
    // One save comes from the load and one from each of the two spends.
    EXPECT_EQ(saves->count(Core::Saves::GameSaveType::User), 3u);
}

TEST_F(EnergyServiceTest, AtLoadTheCountdownShowsWhatIsLeftOfTheCarriedPeriod) {
    // Twenty of the 120 s are gone, so 100 are announced; less than a whole period adds no point
    // and leaves the start alone.
    load(7, S - 20);
    EXPECT_EQ(countdowns, (std::vector<std::int64_t>{100}));
    EXPECT_EQ(model->EnergyRestoringStartTime(), S - 20);
}

TEST_F(EnergyServiceTest, ARestoredPointStartsTheNextFullPeriodOrEndsAtTheCap) {
    // A period is exactly over at load, yet the first message brings 8 to 9, so the load itself
    // has not added the point.
    load(8, S - 120);
    countdowns.clear();
    bus->Fire<Game::Messages::EnergyRestoredMessage>();
    EXPECT_EQ(model->Energy().Value(), 9);
    EXPECT_EQ(model->EnergyRestoringStartTime(), S);
    // No time has passed since the new start at S, and the message still adds a point: it is worth
    // at least one, whatever the clock says.
    bus->Fire<Game::Messages::EnergyRestoredMessage>();
    EXPECT_EQ(model->Energy().Value(), 10);
    EXPECT_EQ(model->EnergyRestoringStartTime(), -1);
    EXPECT_EQ(countdowns, (std::vector<std::int64_t>{120, -1}));

    // At the cap nothing changes and nothing is announced.
    bus->Fire<Game::Messages::EnergyRestoredMessage>();
    EXPECT_EQ(model->Energy().Value(), 10);
    EXPECT_EQ(countdowns.size(), 2u);
}

TEST_F(EnergyServiceTest, ARestoredPointThatCameLateCountsEveryPeriodThatPassed) {
    // The countdown fires late when the game stalled or slept: every whole period since the
    // restore start counts, and the next countdown shows what is left of the running one.
    load(3, S);
    countdowns.clear();
    // 610 s hold five whole periods and 10 s: 3 becomes 8, the start moves by 600, and 110 s
    // remain.
    clock->advance(610);
    bus->Fire<Game::Messages::EnergyRestoredMessage>();
    EXPECT_EQ(model->Energy().Value(), 8);
    EXPECT_EQ(model->EnergyRestoringStartTime(), S + 600);
    EXPECT_EQ(countdowns, (std::vector<std::int64_t>{110}));
    // Late past the cap: full, and the countdown stops.
    clock->advance(3600);
    // Now 3610 s have passed since the last start, thirty periods, but the energy stops at 10.
    bus->Fire<Game::Messages::EnergyRestoredMessage>();
    EXPECT_EQ(model->Energy().Value(), 10);
    EXPECT_EQ(model->EnergyRestoringStartTime(), -1);
    EXPECT_EQ(countdowns, (std::vector<std::int64_t>{110, -1}));
}

TEST_F(EnergyServiceTest, ARestoredPointAboveTheCapBringsEnergyDownToIt) {
    load(13, -1);
    // Unlike CatchUp, which leaves energy above the cap alone, the message brings 13 down to 10.
    bus->Fire<Game::Messages::EnergyRestoredMessage>();
    EXPECT_EQ(model->Energy().Value(), 10);
    EXPECT_EQ(model->EnergyRestoringStartTime(), -1);
}

TEST_F(EnergyServiceTest, ATimeSkipAddsWholePeriodsAndMovesTheRunningPeriodOn) {
    load(5, S - 30);
    countdowns.clear();
    Game::Messages::SkipTimeMessage skip;
    skip.Seconds = 250;  // two periods and 10 s
    // The clock stays at S; the skip is added to the 30 s already run. That makes 280 s, or two
    // periods and 40 s, so 5 becomes 7, the start is S - 40 and 80 s remain.
    bus->Fire(skip);
    EXPECT_EQ(model->Energy().Value(), 7);
    EXPECT_EQ(model->EnergyRestoringStartTime(), S - 40);
    skip.Seconds = 50;  // no whole period: only the start moves
    // 40 s and 50 s make 90, short of a period, so only the start moves and 30 s are left.
    bus->Fire(skip);
    EXPECT_EQ(model->Energy().Value(), 7);
    EXPECT_EQ(model->EnergyRestoringStartTime(), S - 90);
    EXPECT_EQ(countdowns, (std::vector<std::int64_t>{80, 30}));

    // The capture must exist before the message is fired, or the warning would be missed.
    engine::LogCapture log;
    skip.Seconds = -600;  // a backwards skip never drains energy
    bus->Fire(skip);
    EXPECT_EQ(model->Energy().Value(), 7);
    EXPECT_EQ(model->EnergyRestoringStartTime(), S - 90);
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "[EnergyService] "));
}

TEST_F(EnergyServiceTest, ATimeSkipWhileFullDoesNothing) {
    load(10, -1);
    Game::Messages::SkipTimeMessage skip;
    skip.Seconds = 1000;
    bus->Fire(skip);
    EXPECT_EQ(model->Energy().Value(), 10);
    // The single entry is the -1 from the load; the skip announces nothing.
    EXPECT_EQ(countdowns.size(), 1u);
}

TEST_F(EnergyServiceTest, ARestorePeriodOfZeroTurnsRegenerationOffWithoutDividingByIt) {
    // Changed after the service was created, so the test also relies on the period being read at
    // load and not kept from construction.
    configs->game->EnergyRestoreTime = 0;
    engine::LogCapture log;
    load(4, S);
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "[EnergyService] EnergyRestoreTime is 0"));
    Game::Messages::SkipTimeMessage skip;
    skip.Seconds = 500;
    bus->Fire(skip);
    EXPECT_EQ(model->Energy().Value(), 4);
    // The load hides the countdown with -1 although a start time is set, and the skip adds no
    // second entry.
    EXPECT_EQ(countdowns, (std::vector<std::int64_t>{-1}));
}

TEST_F(EnergyServiceTest, NothingIsFollowedBeforeTheBoardLoadsNorAfterDispose) {
    // These changes reach the model but not the service, which starts following the energy only at
    // load.
    model->Energy().SetValue(6);
    spend(1);
    EXPECT_TRUE(countdowns.empty());
    load(5, S);
    service->Dispose();
    spend(1);
    bus->Fire<Game::Messages::EnergyRestoredMessage>();
    // The spend took 5 to 4 in the model; had the message still been handled, the value would be 5
    // again. The one countdown is from the load.
    EXPECT_EQ(model->Energy().Value(), 4);
    EXPECT_EQ(countdowns.size(), 1u);
}

}  // namespace
