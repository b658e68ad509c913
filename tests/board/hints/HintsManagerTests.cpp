/*
 * Drives the hint manager on a test board and checks when a mergeable pair starts to show its
 * hint, which pairs qualify and what stops a hint. A test places elements, calls start() and lets
 * play() move the frames and the container forward together. Results are read from the state of
 * the element views, or straight from FindCandidates where the timing does not matter. Drags and
 * resets reach the manager as messages on the bus, and their effect is checked with no frame in
 * between.
 */
#include <gtest/gtest.h>

#include "board/hints/HintsManager.h"
#include "board/messages/ActivateHintsMessage.h"
#include "board/messages/ResetHintsMessage.h"
#include "tests/board/rules_support/BoardRig.h"

namespace {

using namespace rules_tests;
using Core::FieldElements::FieldElementState;
using Game::Managers::HintsManager;

constexpr float Interval = 6.0f;

class Hints : public BoardRig {
public:
    void SetUp() override {
        BoardRig::SetUp();
        // Set before the manager is resolved, so it never meets another interval.
        configs->hints->Interval = Interval;
        items = configs->addChain("item", 3);
        mills = configs->addChain("mill", 2);
        for (auto& kind : mills->Chain) makeGenerator(kind, {{items->Chain[0], 1}});
        DiContainer::RegisterInterfacesFor<HintsManager>().AsSingleton();
        DiContainer::PostProcess();
        // The manager is registered by its interfaces, so the concrete class needs a cast. The
        // container owns the singleton and this pointer just borrows it.
        hints = dynamic_cast<HintsManager*>(DiContainer::Get<Game::Managers::IHintsManager>());
    }
    // Frames of game time, with the container ticked as the game root does.
    void play(float seconds, float perFrame = 0.1f) {
        // The small margin absorbs float rounding that would otherwise add a frame. play(0.2f)
        // runs at t = 0 and 0.1 and stops at 0.2, which is not below 0.1999.
        for (float t = 0; t < seconds - 1e-4f; t += perFrame) {
            step(1, perFrame);
            DiContainer::Update();
        }
    }
    FieldElementState stateAt(GridPoint p) { return viewAt(p)->State(); }
    // Stands in for the end of the hint animation, which does not come by itself here.
    void idle(GridPoint p) { viewAt(p)->SetState(FieldElementState::Idle); }

    EvolutionDataPtr items, mills;
    HintsManager* hints = nullptr;
};

TEST_F(Hints, TwoEqualElementsShowAHintAfterTheIntervalAndAgainAfterTheNext) {
    place(items->Chain[0], GridPoint(2, 2));
    place(items->Chain[0], GridPoint(6, 4));
    place(items->Chain[1], GridPoint(4, 3));
    start();
    play(Interval - 0.5f);
    EXPECT_EQ(stateAt(GridPoint(2, 2)), FieldElementState::Idle);
    play(1.0f);
    EXPECT_EQ(stateAt(GridPoint(2, 2)), FieldElementState::Hint);
    EXPECT_EQ(stateAt(GridPoint(6, 4)), FieldElementState::Hint);
    EXPECT_EQ(stateAt(GridPoint(4, 3)), FieldElementState::Idle);
    EXPECT_FALSE(hints->Available());

    play(20.0f);
    EXPECT_EQ(stateAt(GridPoint(2, 2)), FieldElementState::Hint) << "a hint plays until both views are idle";
    idle(GridPoint(2, 2));
    idle(GridPoint(6, 4));
    // Two frames let the manager see that both views are idle. Even if they counted, 0.2 + 5.5 =
    // 5.7 seconds stays below the interval of 6, and one more second passes it.
    play(0.2f);
    EXPECT_TRUE(hints->Available());
    play(Interval - 0.5f);
    EXPECT_EQ(stateAt(GridPoint(2, 2)), FieldElementState::Idle);
    play(1.0f);
    EXPECT_EQ(stateAt(GridPoint(2, 2)), FieldElementState::Hint);
}

// An element at index 2 of a three-step chain has nothing to merge into. One blocked element may
// take part in a pair, two may not.
TEST_F(Hints, OnlyPairsThatCanMergeAreShown) {
    const struct {
        const char* name;
        int tier;
        bool blockedA, blockedB;
        bool shown;
    } cases[] = {
        {"equal and free", 0, false, false, true},
        {"one of them blocked", 0, true, false, true},
        {"both blocked", 0, true, true, false},
        {"last of their chain", 2, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        place(items->Chain[c.tier], GridPoint(3, 2), c.blockedA);
        place(items->Chain[c.tier], GridPoint(3, 4), c.blockedB);
        start();
        EXPECT_EQ(hints->FindCandidates().size(), c.shown ? 2u : 0u);
    }
}

// Which two of the three are chosen is left open. They must be different elements, and X is the
// row here, so both have 5.
TEST_F(Hints, ThreeInARowShowTwoOfThem) {
    for (int column = 2; column <= 4; ++column) place(items->Chain[0], GridPoint(5, column));
    start();
    auto pair = hints->FindCandidates();
    ASSERT_EQ(pair.size(), 2u);
    EXPECT_NE(pair[0], pair[1]);
    for (const auto& element : pair) EXPECT_EQ(element->InfoParameters()->LogicPosition().X(), 5);
}

TEST_F(Hints, ADragCancelsTheHintAndPausesTheCount) {
    place(items->Chain[0], GridPoint(2, 2));
    place(items->Chain[0], GridPoint(2, 3));
    start();
    play(Interval + 0.1f);
    ASSERT_EQ(stateAt(GridPoint(2, 2)), FieldElementState::Hint);

    Game::Messages::ActivateHintsMessage pause;
    pause.Active = false;
    bus->Fire(pause);
    EXPECT_EQ(stateAt(GridPoint(2, 2)), FieldElementState::Idle);
    EXPECT_EQ(stateAt(GridPoint(2, 3)), FieldElementState::Idle);

    pause.Active = true;  // the drag ends: counting starts from 0 after the cancelled search
    bus->Fire(pause);
    play(3.0f);
    pause.Active = false;  // another drag
    bus->Fire(pause);
    play(30.0f);
    EXPECT_EQ(stateAt(GridPoint(2, 2)), FieldElementState::Idle) << "no counting during a drag";
    pause.Active = true;
    bus->Fire(pause);
    // The 3 seconds counted before the second drag and these 2.5 make 5.5, still below 6. The next
    // second brings 6.5. Had the drag cleared the count, it would stand at 3.5 and no hint would
    // show.
    play(Interval - 3.0f - 0.5f);
    EXPECT_EQ(stateAt(GridPoint(2, 2)), FieldElementState::Idle);
    play(1.0f);
    EXPECT_EQ(stateAt(GridPoint(2, 2)), FieldElementState::Hint) << "the count went on from where it was";
}

TEST_F(Hints, AResetStopsTheHintOnShow) {
    place(items->Chain[0], GridPoint(2, 2));
    place(items->Chain[0], GridPoint(2, 3));
    start();
    play(Interval + 0.1f);
    ASSERT_EQ(stateAt(GridPoint(2, 2)), FieldElementState::Hint);
    bus->Fire(Game::Messages::ResetHintsMessage{});
    EXPECT_EQ(stateAt(GridPoint(2, 2)), FieldElementState::Idle);
    // Unlike after a natural end, no frame is needed before the manager is available again.
    EXPECT_TRUE(hints->Available());
}

TEST_F(Hints, GeneratorPairsNeedTheValidatorsConsent) {
    place(mills->Chain[0], GridPoint(3, 2));
    place(mills->Chain[0], GridPoint(3, 4));
    start();
    EXPECT_EQ(hints->FindCandidates().size(), 2u) << "no validator: shown";
    auto validator = plugValidator(false, "not yet");
    EXPECT_TRUE(hints->FindCandidates().empty());
    // The same validator now agrees and the next search finds the pair, so its answer must not be
    // cached.
    validator->allow = true;
    EXPECT_EQ(hints->FindCandidates().size(), 2u);
}

TEST_F(Hints, NothingCountsBeforeTheGameHasLoaded) {
    place(items->Chain[0], GridPoint(2, 2));
    place(items->Chain[0], GridPoint(2, 3));
    // Three whole intervals pass before start(). Had they counted, a hint would be due at once.
    play(Interval * 3);
    start();
    EXPECT_EQ(stateAt(GridPoint(2, 2)), FieldElementState::Idle);
}

}  // namespace
