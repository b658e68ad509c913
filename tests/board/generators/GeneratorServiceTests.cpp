/*
 * Runs the generator service and the field logic together in the container, joined by the message
 * bus and one shared board model, with only the currency faked. Tests place elements in the model,
 * fire the loaded-game message so that the service picks them up, then act through the service,
 * the bus or simulated frames. Results are read from the elements, from the model's generator list
 * and its single opening generator, and from an ordered log of the messages sent. Elements placed
 * by hand have to be on the board before the loaded-game message, because placing them sends
 * nothing.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board/field/FieldLogic.h"
#include "board/generators/GeneratorService.h"
#include "board/messages/CheckGeneratorMessage.h"
#include "board/messages/CreateElementMessage.h"
#include "board/messages/GeneratorOpenStartMessage.h"
#include "board/messages/GeneratorOpenedMessage.h"
#include "board/messages/GeneratorRestoredMessage.h"
#include "board/messages/LoadedGameMessage.h"
#include "board/messages/RemoveElementMessage.h"
#include "board/messages/SkipTimeMessage.h"
#include "board/messages/SplitElementMessage.h"
#include "core/messages/Subscriptions.h"
#include "engine/log/Log.h"
#include "tests/board/generators/GeneratorTestSupport.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace generator_test;
using Blendora::SimpleDI::DiContainer;
using Game::Field::FieldLogicModel;
namespace Msg = Game::Messages;

class FakeCurrency final : public Core::Services::ICurrencyService {
public:
    bool TryPay(const Core::Configs::Elements::CurrencySettings& price) override {
        // Recorded before the answer is given, so the list holds refused attempts as well as
        // successful ones.
        paid.push_back(price.Amount);
        return canPay;
    }
    void Sell(const Core::Configs::Elements::CurrencySettings&) override {}
    bool canPay = true;
    std::vector<int> paid;
};

// A generator that needs 300 s to open, with different prices for the two skips, so that the list
// of payments shows which one was asked for. Tests attach the opening state themselves with
// addOpening.
board_test::ElementConfigPtr oven() {
    auto s = board_test::settings(3, 6, 60);
    s.NeedOpen = true;
    s.OpenTime = 300;
    s.SkipOpenCostSettings.Amount = 7;
    s.SkipChargeCostSettings.Amount = 5;
    return board_test::generator("oven", s);
}

// Builds the container for each test and keeps plain pointers to the bus and the service, which
// the container owns. Model and currency are shared with it, so tests can inspect and change them
// directly.
class GeneratorServiceTest : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        clock.install();
        board_test::bindBoardBus();
        DiContainer::RegisterInterfacesFor<Game::Services::GeneratorService>().AsSingleton();
        DiContainer::RegisterInstance<Core::Services::ICurrencyService>(currency);
        DiContainer::RegisterInterfacesFor<Game::Field::FieldLogic>().AsSingleton();
        DiContainer::RegisterInstance<FieldLogicModel>(model);
        // Everything has to be registered by this point; the bus and the service are resolved
        // after it, and the recorders need the bus.
        DiContainer::PostProcess();
        bus = DiContainer::Get<Core::Messages::IMessageBus>();
        service = DiContainer::Get<Core::Services::IGeneratorsService>();
        record<Msg::GeneratorOpenStartMessage>("open-start");
        record<Msg::GeneratorOpenedMessage>("opened");
        record<Msg::GeneratorRestoredMessage>("restored");
        record<Msg::CheckGeneratorMessage>("check");
    }
    void TearDown() override {
        // The listeners capture this fixture, so they are dropped before the base class takes its
        // part down.
        subscriptions.Clear();
        EngineFixture::TearDown();
    }

    // Logs each message of one type as its name and grid point. All recorders append to the same
    // list, so a test can also check the order between different types. The message type must have
    // a GeneratorPoint.
    template <class M>
    void record(std::string name) {
        subscriptions += bus->AddListener<M>([this, name](const M& m) {
            events.push_back(name + " " + m.GeneratorPoint.ToString());
        });
    }
    // One frame of the game loop: the clock, then the container's per-frame services.
    void frames(double seconds, double perFrame = 0.25) {
        // The small tolerance keeps rounding errors in the summed time from adding an extra frame.
        // A larger perFrame plays a stall: 130 seconds in frames of 130 is a single update.
        for (double t = 0; t < seconds - 1e-9; t += perFrame) {
            step(1, perFrame);
            DiContainer::Update();
        }
    }
    // Puts the element into the model at its own position without a message, as if it had come
    // from a saved board.
    FieldElementPtr place(const FieldElementPtr& e) {
        model->FieldElements[e->InfoParameters()->LogicPosition()] = e;
        return e;
    }
    // Goes through the bus, so field logic may refuse the element and the service reacts as it
    // does in play.
    void create(const FieldElementPtr& e, GridPoint to) {
        Msg::CreateElementMessage m;
        m.NewElement = e;
        m.ToPoint = to;
        bus->Fire(m);
    }
    void remove(GridPoint at) {
        Msg::RemoveElementMessage m;
        m.RemoveAtPoint = at;
        bus->Fire(m);
    }

    TestClock clock;
    std::shared_ptr<FakeCurrency> currency = std::make_shared<FakeCurrency>();
    std::shared_ptr<FieldLogicModel> model = std::make_shared<FieldLogicModel>();
    Core::Messages::IMessageBus* bus = nullptr;
    Core::Services::IGeneratorsService* service = nullptr;
    Core::Messages::Subscriptions subscriptions;
    std::vector<std::string> events;
};

TEST_F(GeneratorServiceTest, LoadedGameListsTheBoardsGeneratorsAndTheOneOpening) {
    auto bun = place(makeGenerator(board_test::regular("bun"), {}, GridPoint(1, 1)));
    auto waiting = place(makeGenerator(oven(), {.available = 6}, GridPoint(2, 2)));
    addOpening(waiting, 0);
    auto opening = place(makeGenerator(oven(), {.available = 6}, GridPoint(4, 4)));
    addOpening(opening, Now - 10);
    auto plain = place(makeGenerator(board_test::generator("mill"), {.available = 6}, GridPoint(3, 0)));
    // Opened while the game was closed: the catch-up at load removed its opening.
    auto openedMeanwhile = place(makeGenerator(oven(), {.available = 6}, GridPoint(5, 5)));
    addOpening(openedMeanwhile, Now - 301);
    // 301 s have passed of the 300 needed, so this drops the opening parameters, and the element
    // must not be taken for the opening generator below.
    FieldGeneratorElementExtensions::UpdateGenerator(openedMeanwhile);

    bus->Fire<Msg::LoadedGameMessage>();
    // The order follows the grid points and not the order of placing: (3, 0) comes before (4, 4)
    // although it was placed later. The ordinary element is left out.
    EXPECT_EQ(model->AllGenerators, (std::vector{waiting, plain, opening, openedMeanwhile}));
    // The waiting generator has opening parameters too, but its start of 0 keeps it from being
    // chosen.
    EXPECT_EQ(model->OpeningGenerator, opening);
    (void)bun;
}

TEST_F(GeneratorServiceTest, EmptyGeneratorRechargesInPlayAndSignalsItsBatch) {
    auto g = place(makeGenerator(board_test::generator("mill"), {.startCharging = Now}));
    FieldGeneratorElementExtensions::UpdateGenerator(g);
    bus->Fire<Msg::LoadedGameMessage>();

    // One second short of three periods: two charges are gathered, but nothing can be dropped and
    // no message is sent.
    frames(179.0);
    EXPECT_EQ(charge(g).AvailableToDrop(), 0);
    EXPECT_EQ(charge(g).ChargedCount(), 2);
    EXPECT_TRUE(events.empty());
    frames(2.0);
    EXPECT_EQ(charge(g).AvailableToDrop(), 3);
    EXPECT_EQ(events, std::vector<std::string>{"restored (Row: 3, Column: 3)"});
    // From 181 s to 361 s three more periods end, at 240, 300 and 360 s. Each adds one drop
    // directly, up to the maximum of 6.
    frames(180.0);
    EXPECT_EQ(charge(g).AvailableToDrop(), 6);
    EXPECT_FALSE(charge(g).Charging());
}

TEST_F(GeneratorServiceTest, OneGeneratorOpensAtATimeAndOpensWhenItsTimeRunsOut) {
    auto first = place(makeGenerator(oven(), {.available = 6}, GridPoint(2, 2)));
    addOpening(first, 0);
    auto second = place(makeGenerator(oven(), {.available = 6}, GridPoint(2, 3)));
    addOpening(second, 0);
    bus->Fire<Msg::LoadedGameMessage>();

    service->TryOpen(first);
    EXPECT_EQ(first->GeneratorOpenParameters()->StartOpeningTime(), Now);
    EXPECT_EQ(model->OpeningGenerator, first);
    engine::LogCapture log;
    // Only one generator may open at a time, so the second request is logged and changes nothing,
    // leaving the start at 0.
    service->TryOpen(second);
    EXPECT_TRUE(log.contains("[GeneratorService] Another generator is already opening."));
    EXPECT_EQ(second->GeneratorOpenParameters()->StartOpeningTime(), 0);

    frames(299.0);
    ASSERT_NE(first->GeneratorOpenParameters(), nullptr);
    // The total is now 300.5 s. Finishing also clears the model's opening generator, without which
    // the second could not start below.
    frames(1.5);
    EXPECT_EQ(first->GeneratorOpenParameters(), nullptr);
    EXPECT_EQ(model->OpeningGenerator, nullptr);
    EXPECT_EQ(events, (std::vector<std::string>{"open-start (Row: 2, Column: 2)", "opened (Row: 2, Column: 2)"}));
    service->TryOpen(second);
    EXPECT_EQ(model->OpeningGenerator, second);
}

TEST_F(GeneratorServiceTest, AnOpeningGeneratorThatAlsoChargesCountsBothDown) {
    auto g = place(makeGenerator(oven(), {.startCharging = Now}));
    addOpening(g, 0);
    // Fills in the remaining times from the clock before play starts; the frames then count them
    // down.
    FieldGeneratorElementExtensions::UpdateGenerator(g);
    bus->Fire<Msg::LoadedGameMessage>();
    service->TryOpen(g);
    frames(60.0);
    EXPECT_FLOAT_EQ(g->GeneratorOpenParameters()->RemainingTime().Value(), 240.0f);
    EXPECT_EQ(charge(g).ChargedCount(), 1);
    frames(240.25);
    EXPECT_EQ(g->GeneratorOpenParameters(), nullptr);
    EXPECT_EQ(model->OpeningGenerator, nullptr);
    EXPECT_TRUE(charge(g).Charging());
    // Charging goes on behind the closed door, so the batch at 180 s is announced before the
    // opening at 300 s. The drops gained at 240 and 300 s send no further message, as the
    // generator was no longer empty.
    EXPECT_EQ(events, (std::vector<std::string>{"open-start (Row: 3, Column: 3)", "restored (Row: 3, Column: 3)",
                                                "opened (Row: 3, Column: 3)"}));
}

TEST_F(GeneratorServiceTest, AStalledFrameCountsEveryChargePeriodAndOpeningSecondItCovered) {
    auto g = place(makeGenerator(board_test::generator("mill"), {.startCharging = Now}, GridPoint(1, 1)));
    auto o = place(makeGenerator(oven(), {.available = 6}, GridPoint(2, 2)));
    addOpening(o, 0);
    FieldGeneratorElementExtensions::UpdateGenerator(g);
    bus->Fire<Msg::LoadedGameMessage>();
    service->TryOpen(o);

    // One frame of 130 s must count as two charges with 50 s left over, not as one charge per
    // frame. The opening loses the same 130 s and has 170 left.
    frames(130.0, 130.0);
    EXPECT_EQ(charge(g).ChargedCount(), 2);
    EXPECT_EQ(charge(g).AvailableToDrop(), 0);
    EXPECT_FLOAT_EQ(charge(g).RemainChargeTime(), 50.0f);
    EXPECT_FLOAT_EQ(charge(g).MinDropChargeTime().Value(), 50.0f);
    EXPECT_FLOAT_EQ(o->GeneratorOpenParameters()->RemainingTime().Value(), 170.0f);
    frames(50.0, 50.0);
    EXPECT_EQ(charge(g).AvailableToDrop(), 3);
    // Only 120 s of opening were left, so a frame that overshoots the end still opens the
    // generator, and just once.
    frames(170.0, 170.0);
    EXPECT_EQ(o->GeneratorOpenParameters(), nullptr);
    EXPECT_EQ(events, (std::vector<std::string>{"open-start (Row: 2, Column: 2)", "restored (Row: 1, Column: 1)",
                                                "opened (Row: 2, Column: 2)"}));
}

TEST_F(GeneratorServiceTest, AGeneratorThatIsNotOpenYetIsNotRefilled) {
    auto waiting = place(makeGenerator(oven(), {.startCharging = Now}, GridPoint(2, 2)));
    addOpening(waiting, 0);
    auto opening = place(makeGenerator(oven(), {.startCharging = Now}, GridPoint(2, 3)));
    // A start of Now makes this one already opening, while the other has not begun. Both count as
    // not open.
    addOpening(opening, Now);
    for (const auto& g : {waiting, opening}) FieldGeneratorElementExtensions::UpdateGenerator(g);
    bus->Fire<Msg::LoadedGameMessage>();

    engine::LogCapture log;
    service->TrySkipCharging(waiting);
    service->TrySkipCharging(opening);
    // The check for being open comes before the payment, so a refused refill costs the player
    // nothing.
    EXPECT_TRUE(currency->paid.empty()) << "nothing is taken";
    EXPECT_EQ(charge(waiting).AvailableToDrop(), 0);
    EXPECT_EQ(charge(opening).AvailableToDrop(), 0);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(log.contains("[GeneratorService] A generator that is not open yet cannot be refilled."));
}

TEST_F(GeneratorServiceTest, RemovingTheOpeningGeneratorLetsAnotherOpen) {
    auto g = place(makeGenerator(oven(), {.available = 6}, GridPoint(2, 2)));
    addOpening(g, 0);
    bus->Fire<Msg::LoadedGameMessage>();
    service->TryOpen(g);
    remove(GridPoint(2, 2));
    EXPECT_TRUE(model->AllGenerators.empty());
    // Left in place, the removed generator would keep blocking every later request to open.
    EXPECT_EQ(model->OpeningGenerator, nullptr);
    EXPECT_TRUE(model->FieldElements.empty());
}

TEST_F(GeneratorServiceTest, SkipsArePaidFirstAndDoNothingWhenRefused) {
    auto g = place(makeGenerator(oven(), {.startCharging = Now - 30}, GridPoint(2, 2)));
    addOpening(g, Now);
    FieldGeneratorElementExtensions::UpdateGenerator(g);
    bus->Fire<Msg::LoadedGameMessage>();

    currency->canPay = false;
    service->TrySkipOpening(g);
    EXPECT_NE(g->GeneratorOpenParameters(), nullptr);
    // This refill stops at the closed generator before any payment is tried, which is why the list
    // of payments below has no entry for it.
    service->TrySkipCharging(g);
    EXPECT_EQ(charge(g).AvailableToDrop(), 0);
    EXPECT_TRUE(events.empty());

    currency->canPay = true;
    service->TrySkipOpening(g);
    EXPECT_EQ(g->GeneratorOpenParameters(), nullptr);
    EXPECT_EQ(model->OpeningGenerator, nullptr);
    currency->canPay = false;
    service->TrySkipCharging(g);
    EXPECT_EQ(charge(g).AvailableToDrop(), 0);
    currency->canPay = true;
    service->TrySkipCharging(g);
    EXPECT_EQ(charge(g).AvailableToDrop(), 3);
    // Two attempts to skip the opening at 7 and two to refill at 5, the first of each pair
    // refused. Only the successful ones changed the generator or sent messages.
    EXPECT_EQ(currency->paid, (std::vector{7, 7, 5, 5}));
    EXPECT_EQ(events, (std::vector<std::string>{"opened (Row: 2, Column: 2)", "restored (Row: 2, Column: 2)",
                                                "check (Row: 2, Column: 2)"}));
}

TEST_F(GeneratorServiceTest, SkipTimeAdvancesChargingAndOpeningGenerators) {
    auto charging = place(makeGenerator(board_test::generator("mill"), {.startCharging = Now - 40}, GridPoint(1, 1)));
    auto full = place(makeGenerator(board_test::generator("mill"), {.available = 6}, GridPoint(1, 2)));
    auto opening = place(makeGenerator(oven(), {.available = 6}, GridPoint(1, 3)));
    addOpening(opening, Now);
    for (const auto& g : {charging, full, opening}) FieldGeneratorElementExtensions::UpdateGenerator(g);
    bus->Fire<Msg::LoadedGameMessage>();

    Msg::SkipTimeMessage skip;
    skip.Seconds = 100;
    bus->Fire(skip);
    // 20 s were left in the running period, so skipping 100 s completes it and one more.
    EXPECT_EQ(charge(charging).ChargedCount(), 2);
    EXPECT_EQ(charge(full).AvailableToDrop(), 6);
    EXPECT_FLOAT_EQ(opening->GeneratorOpenParameters()->RemainingTime().Value(), 200.0f);
    // Only the charging generator is reported; the full one had nothing to gain, and the opening
    // one shows its skip in the remaining time alone.
    EXPECT_EQ(events, std::vector<std::string>{"check (Row: 1, Column: 1)"});
}

TEST_F(GeneratorServiceTest, NewGeneratorsOnTheBoardAreCaughtUpAndListed) {
    bus->Fire<Msg::LoadedGameMessage>();
    auto g = makeGenerator(board_test::generator("mill"), {.startCharging = Now - 130});
    // The test runs no catch-up itself, so the two charges found below come from the service
    // handling the new element.
    create(g, GridPoint(4, 4));
    create(makeGenerator(board_test::regular("bun"), {}), GridPoint(4, 5));
    EXPECT_EQ(model->AllGenerators, std::vector{g});
    EXPECT_EQ(charge(g).ChargedCount(), 2);

    // Refused by the board: a cell that holds another element.
    create(makeGenerator(board_test::generator("mill"), {.available = 6}), GridPoint(4, 4));
    // The service must list only what the board accepted; otherwise it would go on charging a
    // generator that stands nowhere.
    EXPECT_EQ(model->AllGenerators, std::vector{g});
    EXPECT_EQ(model->FieldElements.at(GridPoint(4, 4)), g);
}

TEST_F(GeneratorServiceTest, SplitReplacesTheSplitGeneratorWithItsHalves) {
    auto whole = place(makeGenerator(board_test::generator("mill"), {.available = 6}, GridPoint(2, 2)));
    bus->Fire<Msg::LoadedGameMessage>();
    // The first half takes over the cell of the whole and the second gets a cell of its own.
    auto half1 = makeGenerator(board_test::generator("small"), {.available = 3}, GridPoint(2, 2));
    auto half2 = makeGenerator(board_test::generator("small"), {.available = 3}, GridPoint(5, 5));
    Msg::SplitElementMessage split;
    split.SplitElement1 = half1;
    split.SplitElement2 = half2;
    bus->Fire(split);
    // The whole has to leave the list even though no separate remove message is fired for it.
    EXPECT_EQ(model->AllGenerators, (std::vector{half1, half2}));
    EXPECT_EQ(model->FieldElements.at(GridPoint(2, 2)), half1);
    (void)whole;
}

}  // namespace
