// With the board screen's effects, a used or sold element flies to its HUD counter first:
// the reward is credited, the element removed and board and profile saved together only
// when it lands.
#include <gtest/gtest.h>

#include "engine/ui/RectTransform.h"
#include "engine/ui/UIBuild.h"
#include "tests/board/rules_support/BoardRig.h"

namespace {

using namespace rules_tests;
using Core::Configs::Types::ConsumableOperationType;
using Core::Configs::Types::ConsumableTargetType;
using Core::FieldElements::IFieldElementPresenter;

// A board view with a rectangle, as the screen's views have: the headless presenter with a
// rectangle to fly.
class RectPresenter final : public IFieldElementPresenter {
public:
    // Shares ownership of the wrapped presenter but only points at the rectangle, which must
    // outlive this object.
    RectPresenter(std::shared_ptr<IFieldElementPresenter> inner, engine::ui::RectTransform& rect)
        : _inner(std::move(inner)), _rect(&rect) {}
    void Initialize(Core::MVP::IView* view) override { _inner->Initialize(view); }
    void Dispose() override { _inner->Dispose(); }
    Core::FieldElements::FieldElementState State() const override { return _inner->State(); }
    engine::Transform* Transform() override { return _inner->Transform(); }
    // Answered here and not passed on: the wrapper supplies its own rectangle and reports no
    // canvas. The other calls go to the wrapped presenter, so busy and lock state stay in one
    // place.
    engine::ui::RectTransform* RectTransform() override { return _rect; }
    engine::ui::Canvas* Canvas() override { return nullptr; }
    bool IsAvailable() const override { return _inner->IsAvailable(); }
    bool IsBusy() const override { return _inner->IsBusy(); }
    bool IsLocked() const override { return _inner->IsLocked(); }
    void Update(const FieldElementPtr& element) override { _inner->Update(element); }
    void Activate(bool isActive) override { _inner->Activate(isActive); }
    void Release() override { _inner->Release(); }
    void SetBusy(bool isBusy) override { _inner->SetBusy(isBusy); }
    void Select(bool isSelected) override { _inner->Select(isSelected); }
    void StartDrag() override { _inner->StartDrag(); }
    void EndDrag() override { _inner->EndDrag(); }
    void SetParent(engine::Transform* parent, bool resetPosition) override { _inner->SetParent(parent, resetPosition); }
    void SetPoint(GridPoint point) override { _inner->SetPoint(point); }
    void SetLock(bool block) override { _inner->SetLock(block); }
    void Remove() override { _inner->Remove(); }
    void ResetPosition() override { _inner->ResetPosition(); }
    Core::FieldElements::IFieldElementView* GetView() override { return _inner->GetView(); }
    Core::FieldElements::IFieldElementModel* GetModel() override { return _inner->GetModel(); }
    void SetState(Core::FieldElements::FieldElementState state) override { _inner->SetState(state); }

private:
    std::shared_ptr<IFieldElementPresenter> _inner;
    engine::ui::RectTransform* _rect;
};

class ConsumableFlight : public BoardRig {
public:
    void SetUp() override {
        // Set before the base SetUp(), so that the choice is in place while the rig is built.
        withEffects = true;
        BoardRig::SetUp();
        // A chain with a single kind, which adds 25 soft currency when used.
        coins = configs->addChain("coin", 1);
        coins->Chain[0]->CommonSettings.IsConsumable = true;
        coins->Chain[0]->CommonSettings.ConsumableSettings = {ConsumableTargetType::SoftCurrency,
                                                              ConsumableOperationType::Add, 25};
    }
    // Gives the view on the cell a rectangle, as the screen's element views have.
    void giveRect(GridPoint at) {
        // Needs start() to have run and an element on the cell, since it wraps the view that is
        // already there.
        auto& canvas = engine::ui::createCanvas("Screen");
        auto& rect = engine::GameObject::create("Rect", &canvas).add<engine::ui::RectTransform>();
        // The local copy keeps the view alive between detaching it and handing it to the wrapper.
        auto view = cell(at).FieldElementPresenter();
        cell(at).DetachObject();
        cell(at).AttachObject(std::make_shared<RectPresenter>(view, rect), true);
    }
    EvolutionDataPtr coins;
};

TEST_F(ConsumableFlight, TheRewardIsCreditedWhenTheElementLands) {
    place(coins->Chain[0], GridPoint(3, 3));
    start();
    giveRect(GridPoint(3, 3));
    // Starting from 0 makes the balance after landing exactly the reward.
    user->SoftCurrency().SetValue(0);
    // Drops what the start asked for, so the single request of the landing can be matched exactly.
    saves->requests.clear();

    cell(GridPoint(3, 3)).Tap();
    // The second tap sets the coin flying. No frame has run yet, so the checks below see the
    // flight at its very beginning.
    cell(GridPoint(3, 3)).Tap();
    EXPECT_TRUE(at(GridPoint(3, 3))) << "still on its cell while it flies";
    EXPECT_TRUE(viewAt(GridPoint(3, 3))->IsBusy());
    EXPECT_EQ(user->SoftCurrency().Value(), 0);
    EXPECT_TRUE(saves->requests.empty());
    cell(GridPoint(3, 3)).Tap();
    EXPECT_EQ(user->SoftCurrency().Value(), 0) << "a busy view takes no taps";

    // Stops as soon as the coin is gone. The limit of five frames turns a flight that never lands
    // into a failed check instead of an endless loop. Each round advances the engine first and the
    // container's services second.
    for (int frame = 0; frame < 5 && at(GridPoint(3, 3)); ++frame) {
        step();
        DiContainer::Update();
    }
    EXPECT_FALSE(at(GridPoint(3, 3)));
    EXPECT_EQ(user->SoftCurrency().Value(), 25);
    // One request for both records: with two, a stop in between could store the reward while the
    // saved board still held the coin.
    EXPECT_EQ(saves->requests, (std::vector<GameSaveType>{GameSaveType::Field | GameSaveType::User}));
}

TEST_F(ConsumableFlight, AnElementTakenOffTheBoardMidFlightCreditsNothing) {
    place(coins->Chain[0], GridPoint(3, 3));
    start();
    giveRect(GridPoint(3, 3));
    user->SoftCurrency().SetValue(0);
    cell(GridPoint(3, 3)).Tap();
    cell(GridPoint(3, 3)).Tap();
    // An order takes the coin while it flies.
    Game::Messages::RemoveElementMessage remove;
    remove.RemoveAtPoint = GridPoint(3, 3);
    // Removed after the second tap and before any frame, so the flight has begun but cannot have
    // landed.
    bus->Fire(remove);
    // Runs all five frames, because the coin is already off the board and its absence says nothing
    // about the flight. This is as long as the landing may take in the test above, so a late
    // credit would show.
    for (int frame = 0; frame < 5; ++frame) {
        step();
        DiContainer::Update();
    }
    EXPECT_EQ(user->SoftCurrency().Value(), 0);
}

}  // namespace
