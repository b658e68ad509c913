/*
 * Checks how single element views react to their data: selection, blocking, dragging, the
 * generator's timer ring and the hint animation. Apart from the selection test, which uses a bare
 * model, elements are placed in the field before startOnScreen creates their views. Later changes
 * reach a view by a value it follows, by a bus message or by a direct call on its presenter, and
 * the tests keep these routes apart.
 */
#include <gtest/gtest.h>

#include "board/art/FieldElementIconComponent.h"
#include "board/art/GameArt.h"
#include "board/messages/CheckGeneratorMessage.h"
#include "board/messages/EndDragElementMessage.h"
#include "board/messages/SelectedElementMessage.h"
#include "board/messages/UnlockElementMessage.h"
#include "board/view/elements/FieldElementGeneratorView.h"
#include "board/view/elements/FieldElementModel.h"
#include "board/view/elements/FieldElementView.h"
#include "board/view/elements/GeneratorTimerComponent.h"
#include "core/field/IGeneratorParameters.h"
#include "engine/anim/Animator.h"
#include "tests/board/view_support/ScreenRig.h"

namespace {

using namespace view_tests;
using Game::Field::Elements::FieldElementView;
using Game::Field::Elements::Generator::FieldElementGeneratorView;
using Game::Field::Elements::Generator::GeneratorTimerComponent;

// Adds a plain chain and a generator that drops from it. The items must exist first, since the
// generator's drop list refers to them.
class ElementViews : public ScreenRig {
public:
    void SetUp() override {
        ScreenRig::SetUp();
        items = addChain("item", 2, "toys");
        mills = addChain("mill", 1, "mill");
        rules_tests::makeGenerator(mills->Chain[0], {{items->Chain[0], 1}});
    }
    // Gives null both for an empty cell and for a view of another type.
    FieldElementView* viewAt(GridPoint point) {
        auto presenter = screenCell(point).FieldElementPresenter();
        return presenter ? dynamic_cast<FieldElementView*>(presenter->GetView()) : nullptr;
    }
    // A null from viewAt passes through the cast as null, so plain elements and empty cells simply
    // yield no timer.
    GeneratorTimerComponent* timerAt(GridPoint point) {
        auto* view = dynamic_cast<FieldElementGeneratorView*>(viewAt(point));
        return view ? view->Timer() : nullptr;
    }
    // Requires an element at the point, because the result of viewAt is used without a check.
    Core::Configs::Elements::FieldElementIconComponent* iconAt(GridPoint point) {
        return viewAt(point)->gameObject().getInChildren<Core::Configs::Elements::FieldElementIconComponent>(true);
    }
    EvolutionDataPtr items, mills;
};

TEST_F(ElementViews, SelectingTwiceAnnouncesOnceAndDeselectingForgetsTheTaps) {
    auto selections = record<Game::Messages::SelectedElementMessage>();
    Game::Field::Elements::FieldElementModel model;
    model.SetPoint(GridPoint(3, 3));
    model.SetSelected(true);
    // Repeats the current state, so it must not send a second message; the count of 1 below
    // depends on this.
    model.SetSelected(true);
    ASSERT_EQ(selections->size(), 1u);
    EXPECT_EQ(selections->front().Point, GridPoint(3, 3));
    model.SetClicksCount(2);
    // Clears the two taps counted while selected, so a later selection starts counting from zero.
    model.SetSelected(false);
    EXPECT_EQ(model.ClicksCount(), 0);
}

TEST_F(ElementViews, ABlockedElementShowsItsBlockerAndGreyIconAndCannotBeDraggedUntilUnlocked) {
    auto blocked = place(items->Chain[0], GridPoint(4, 3), /*blocked=*/true);
    startOnScreen();
    auto presenter = screenCell(GridPoint(4, 3)).FieldElementPresenter();
    ASSERT_TRUE(presenter);
    EXPECT_TRUE(viewAt(GridPoint(4, 3))->BlockerShown());
    EXPECT_TRUE(iconAt(GridPoint(4, 3))->Blocked());
    EXPECT_FALSE(presenter->IsAvailable());
    EXPECT_EQ(viewAt(GridPoint(4, 3))->gameObject().name(), "[4, 3] item.1");

    auto ends = record<Game::Messages::EndDragElementMessage>();
    // The target (5, 3) is open and empty, so only the block can be what stops the drag.
    dragScreen(centreOf(GridPoint(4, 3)), centreOf(GridPoint(5, 3)));
    EXPECT_TRUE(ends->empty());
    EXPECT_EQ(at(GridPoint(4, 3)), blocked);

    // The flag is cleared before the message goes out, so a listener that reads the element on
    // arrival finds it unblocked.
    blocked->InfoParameters()->SetIsBlocked(false);
    Game::Messages::UnlockElementMessage unlock;
    unlock.Element = blocked;
    bus->Fire(unlock);
    EXPECT_FALSE(viewAt(GridPoint(4, 3))->BlockerShown());
    EXPECT_FALSE(iconAt(GridPoint(4, 3))->Blocked());
    EXPECT_TRUE(presenter->IsAvailable());
}

TEST_F(ElementViews, ADraggedViewLetsThePointerThroughToTheCellBeneath) {
    place(items->Chain[0], GridPoint(4, 3));
    startOnScreen();
    auto presenter = screenCell(GridPoint(4, 3)).FieldElementPresenter();
    const glm::vec2 middle = centreOf(GridPoint(4, 3));
    // Casts a new ray on every call and gives the element view that owns the topmost hit, or null
    // when the hit belongs to no element.
    auto hit = [&] { return engine::ui::UISystem::raycast(middle)->object()->getInParent<FieldElementView>(); };
    EXPECT_EQ(hit(), viewAt(GridPoint(4, 3)));
    // Called directly, without moving the pointer, so the view stays over its cell and only the
    // hit testing can change the answer.
    presenter->StartDrag();
    EXPECT_EQ(presenter->Canvas()->sortingOrder(), 2);
    EXPECT_EQ(hit(), nullptr);
    EXPECT_EQ(engine::ui::UISystem::raycast(middle)->object()->getInParent<Game::Field::FieldCellComponent>(),
              &screenCell(GridPoint(4, 3)));
    presenter->EndDrag();
    EXPECT_EQ(presenter->Canvas()->sortingOrder(), 1);
    EXPECT_EQ(hit(), viewAt(GridPoint(4, 3)));
}

TEST_F(ElementViews, TheTimerRingFollowsTheWaitForTheNextDropsAndHidesAtZero) {
    auto empty = place(mills->Chain[0], GridPoint(3, 3));
    auto full = place(mills->Chain[0], GridPoint(3, 4));
    auto& waiting = *empty->GeneratorParameters();
    waiting.SetAvailableToDrop(0);
    waiting.SetMinDropFullChargeTime(60.0f);
    // The ring shows the part already waited: 1 - 45 / 60 = 0.25. With 15 seconds left it becomes
    // 0.75.
    waiting.MinDropChargeTime().SetValue(45.0f);
    startOnScreen();
    GeneratorTimerComponent* ring = timerAt(GridPoint(3, 3));
    ASSERT_NE(ring, nullptr);
    EXPECT_TRUE(ring->gameObject().activeSelf());
    EXPECT_NEAR(ring->Fill()->fillAmount(), 0.25f, 1e-5f);
    ASSERT_NE(timerAt(GridPoint(3, 4)), nullptr);
    EXPECT_FALSE(timerAt(GridPoint(3, 4))->gameObject().activeSelf());  // drops ready: no ring

    // No message is fired here, so the ring must be following the value by itself.
    waiting.MinDropChargeTime().SetValue(15.0f);
    EXPECT_NEAR(ring->Fill()->fillAmount(), 0.75f, 1e-5f);

    // A message for another generator leaves this one alone; one for its cell re-reads it.
    full->GeneratorParameters()->SetAvailableToDrop(0);
    full->GeneratorParameters()->SetMinDropFullChargeTime(60.0f);
    // This generator had drops ready at the start and its ring is hidden, so new numbers alone do
    // not bring it up. Only a check message for its own cell does, and then 30 of 60 seconds gives
    // 0.5.
    full->GeneratorParameters()->MinDropChargeTime().SetValue(30.0f);
    Game::Messages::CheckGeneratorMessage check;
    check.GeneratorPoint = GridPoint(3, 3);
    bus->Fire(check);
    EXPECT_FALSE(timerAt(GridPoint(3, 4))->gameObject().activeSelf());
    check.GeneratorPoint = GridPoint(3, 4);
    bus->Fire(check);
    EXPECT_TRUE(timerAt(GridPoint(3, 4))->gameObject().activeSelf());
    EXPECT_NEAR(timerAt(GridPoint(3, 4))->Fill()->fillAmount(), 0.5f, 1e-5f);

    waiting.MinDropChargeTime().SetValue(0.0f);
    EXPECT_FALSE(ring->gameObject().activeSelf());
    // Reaching zero must end the following as well as hide the ring.
    EXPECT_FALSE(ring->Following());
}

TEST_F(ElementViews, AHintPulsesTheViewAndEndsBackAtIdle) {
    place(items->Chain[0], GridPoint(4, 3));
    startOnScreen();
    auto presenter = screenCell(GridPoint(4, 3)).FieldElementPresenter();
    presenter->SetState(Core::FieldElements::FieldElementState::Hint);
    EXPECT_EQ(presenter->State(), Core::FieldElements::FieldElementState::Hint);
    // Keeps the largest scale seen, as the pulse is over by the last frame and its end state alone
    // would not show that it happened.
    float widest = 1.0f;
    for (int i = 0; i < 90; ++i) {
        frame();
        widest = std::max(widest, presenter->Transform()->localScale().x);
    }
    EXPECT_GT(widest, 1.1f);
    // Nothing in the test resets the state, so the hint itself has to return the presenter to idle
    // within the 90 frames.
    EXPECT_EQ(presenter->State(), Core::FieldElements::FieldElementState::Idle);
    EXPECT_NEAR(presenter->Transform()->localScale().x, 1.0f, 1e-4f);
}

}  // namespace
