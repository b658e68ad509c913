/*
 * Drives one element presenter and its view without a board around them. The fixture creates the
 * view from a template and hands it to the presenter, and the tests then call the presenter and
 * compare its model, its view and the scene object. Selection also goes out over the message bus,
 * where a listener records the selected points.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "board/field/headless/HeadlessFieldElementPresenter.h"
#include "board/messages/SelectedElementMessage.h"
#include "core/messages/Subscriptions.h"
#include "core/field/FieldElement.h"
#include "core/field/InfoParameters.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "tests/board/support/BoardTestContent.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace Blendora;
using Blendora::SimpleDI::DiContainer;
using Core::FieldElements::FieldElementState;
using Core::FieldElements::GridPoint;
using Game::Field::Headless::HeadlessFieldElementPresenter;
using Game::Field::Headless::HeadlessFieldElementView;

// Holds one presenter bound to one view, plus the list of points announced as selected.
class HeadlessElementViewTest : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        board_test::bindBoardBus();
        DiContainer::PostProcess();
        bus = DiContainer::Get<Core::Messages::IMessageBus>();
        // The listener captures this, so its subscription is kept in selections and ended in
        // TearDown while the fixture is still alive.
        selections += bus->AddListener<Game::Messages::SelectedElementMessage>(
            [this](const Game::Messages::SelectedElementMessage& m) { selected.push_back(m.Point); });

        // The template must be registered before it can be instantiated, and the presenter needs
        // the resulting view component before a test uses it.
        HeadlessFieldElementView::RegisterTemplate("Prefabs/Field/FieldElement");
        object = engine::Templates::instantiate("Prefabs/Field/FieldElement");
        presenter = std::make_unique<HeadlessFieldElementPresenter>();
        presenter->Initialize(object->get<HeadlessFieldElementView>());
    }
    // The presenter goes first and the subscription second, both before the base class takes down
    // the engine they were made in.
    void TearDown() override {
        presenter.reset();
        selections.Clear();
        EngineFixture::TearDown();
    }

    // Builds an element with the two facts the view takes over, cell and lock, and a name that
    // shows up in the object's name.
    Core::FieldElements::FieldElementPtr element(GridPoint at, bool blocked) {
        auto e = std::make_shared<Core::FieldElements::FieldElement>();
        auto info = std::make_shared<Core::FieldElements::InfoParameters>();
        info->SetLogicPosition(at);
        info->SetIsBlocked(blocked);
        info->SetName("Bun");
        e->SetInfoParameters(info);
        return e;
    }

    Core::Messages::IMessageBus* bus = nullptr;
    Core::Messages::Subscriptions selections;
    std::vector<GridPoint> selected;
    engine::GameObject* object = nullptr;
    std::unique_ptr<HeadlessFieldElementPresenter> presenter;
};

TEST_F(HeadlessElementViewTest, UpdateTakesTheElementsCellAndLock) {
    presenter->Update(element(GridPoint(2, 3), true));
    EXPECT_EQ(presenter->GetModel()->Point(), GridPoint(2, 3));
    EXPECT_TRUE(presenter->IsLocked());
    EXPECT_FALSE(presenter->IsAvailable());
    // The lock has to reach the view as well as the model, since the view is what displays it.
    EXPECT_TRUE(presenter->View()->ShownLocked());
    EXPECT_EQ(object->name(), "[2, 3] Bun");

    presenter->SetLock(false);
    EXPECT_TRUE(presenter->IsAvailable());
    // Availability needs both conditions: the element was unlocked just before, and being busy
    // alone makes it unavailable again.
    presenter->SetBusy(true);
    EXPECT_FALSE(presenter->IsAvailable());
}

TEST_F(HeadlessElementViewTest, SelectingFiresOnceAndDeselectingClearsTheTapCount) {
    presenter->Update(element(GridPoint(4, 1), false));
    presenter->Select(true);
    // Sets a tap count by hand, so the zero expected after deselecting cannot be just the initial
    // value.
    presenter->GetModel()->SetClicksCount(2);
    presenter->Select(true);
    // Select(true) was called twice but one point was recorded: selecting an already selected
    // element sends no second message.
    EXPECT_EQ(selected, std::vector{GridPoint(4, 1)});
    presenter->Select(false);
    EXPECT_EQ(presenter->GetModel()->ClicksCount(), 0);
    EXPECT_FALSE(presenter->GetModel()->Selected());
}

TEST_F(HeadlessElementViewTest, SetParentMovesTheViewUnderTheAnchor) {
    auto& anchor = engine::GameObject::create("Anchor");
    object->transform().setLocalPosition({5.0f, 6.0f, 7.0f});
    presenter->SetParent(&anchor.transform(), false);
    EXPECT_EQ(object->parent(), &anchor);
    // x and y are kept as local values under the new parent, while z is reset from 7 to 0.
    EXPECT_EQ(object->transform().localPosition(), glm::vec3(5.0f, 6.0f, 0.0f));
    presenter->ResetPosition();
    EXPECT_EQ(object->transform().localPosition(), glm::vec3(0.0f));
}

TEST_F(HeadlessElementViewTest, TheHintStateEndsWhenTheViewResetsItsState) {
    presenter->SetState(FieldElementState::Hint);
    EXPECT_EQ(presenter->State(), FieldElementState::Hint);
    // The reset is called on the view, yet the state is read from the presenter, so the view has
    // to report back to it.
    presenter->GetView()->ResetState();
    EXPECT_EQ(presenter->State(), FieldElementState::Idle);
}

TEST_F(HeadlessElementViewTest, RemoveDeselectsAndDestroysTheView) {
    presenter->Update(element(GridPoint(1, 1), false));
    presenter->Select(true);
    presenter->Remove();
    // The model belongs to the presenter's side and can still be read after Remove.
    EXPECT_FALSE(presenter->GetModel()->Selected());
    step();  // destruction happens at the end of the frame
    // The presenter outlives its view here and must answer null instead of returning a pointer to
    // a destroyed object.
    EXPECT_EQ(presenter->View(), nullptr);
    EXPECT_EQ(presenter->Transform(), nullptr);
}

}  // namespace
