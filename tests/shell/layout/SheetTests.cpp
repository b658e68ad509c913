// The bottom sheet: heights of its three states, the covered test, the 0.3 s smoothstep move,
// cycling, dragging and where a drag snaps to.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render3d/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/ui/UI.h"
#include "shell/layout/ScreenLayoutManager.h"
#include "tests/support/EngineFixture.h"

namespace {

using Drevikon::UI::LayoutState;
using Drevikon::UI::ScreenLayoutManager;

// Checks how the bottom sheet's manager turns a layout state or a drag into a sheet height, and
// when it stops the 3D camera from drawing. The fixture builds a 2000 high root, a sheet at its
// foot, a camera and the manager, whose references must be set before it wakes. Tests then change
// the state, cycle it or drag, and read the sheet's height, the camera's culling mask and the list
// of announced states. A state changes at once, while an animated height follows over the next
// frames, so tests run frames before they check where a move ends.
class Sheet : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The world mask leaves these layers out by name, so the names are defined before the
        // manager wakes.
        engine::Layers::define(8, "CustomerQueue");
        engine::Layers::define(9, "MorbleRoster");
        engine::Layers::define(10, "MorblePaperDoll");
        canvasObject = &engine::ui::createCanvas("Canvas");
        auto& root = engine::ui::createChild(*canvasObject, "Root");
        root.get<engine::ui::RectTransform>()->anchor({0.5f, 0.5f}).size(1000, 2000);
        auto& sheetObject = engine::ui::createChild(root, "Sheet");
        // Both vertical anchors lie on the parent's bottom edge, so sizeDelta.y is the sheet's
        // height itself. The pivot at the foot makes the sheet grow upwards.
        sheetObject.get<engine::ui::RectTransform>()->setAnchors({0, 0}, {1, 0}).setPivot({0.5f, 0});
        auto& cameraObject = engine::GameObject::create("Camera3D");
        camera = &cameraObject.add<engine::Camera>();
        auto& holder = engine::GameObject::create("SheetManager");
        holder.setActive(false);  // references first, then it wakes
        sheet = &holder.add<ScreenLayoutManager>();
        sheet->canvasRect = root.get<engine::ui::RectTransform>()->handleAs<engine::ui::RectTransform>();
        sheet->bottomSheetRoot = sheetObject.get<engine::ui::RectTransform>()->handleAs<engine::ui::RectTransform>();
        sheet->camera3DBase = camera->handleAs<engine::Camera>();
        sheetRect = sheetObject.get<engine::ui::RectTransform>();
        holder.setActive(true);
        sheet->OnLayoutStateChanged().addListener([this](LayoutState s) { events.push_back(s); });
    }
    float sheetHeight() const { return sheetRect->sizeDelta().y; }

    engine::GameObject* canvasObject = nullptr;
    engine::Camera* camera = nullptr;
    ScreenLayoutManager* sheet = nullptr;
    engine::ui::RectTransform* sheetRect = nullptr;
    std::vector<LayoutState> events;
};

// The full board takes 0.9 of the interface and the split view 0.55: 2000 gives 1800 and 1100.
TEST_F(Sheet, HeightsOfTheThreeStatesFollowTheInterfaceHeight) {
    EXPECT_FLOAT_EQ(sheet->GetCanvasTotalHeight(), 2000);
    EXPECT_FLOAT_EQ(sheet->HeightFullBoard(), 1800);
    EXPECT_FLOAT_EQ(sheet->HeightSplitView(), 1100);
    EXPECT_FLOAT_EQ(sheet->HeightMallTycoon(), 220);
    EXPECT_EQ(sheet->CurrentState(), LayoutState::SplitView55_45);
    EXPECT_FLOAT_EQ(sheetHeight(), 1100);
    EXPECT_TRUE(events.empty()) << "waking raises no event";
}

// A height of 100 is too small to be a finished layout, and an empty reference has no height at
// all. Both fall back to 1920, and the new value is read without a frame in between.
TEST_F(Sheet, ANotYetLaidOutInterfaceCountsAs1920High) {
    canvasObject->find("Root")->get<engine::ui::RectTransform>()->size(1000, 100);
    EXPECT_FLOAT_EQ(sheet->GetCanvasTotalHeight(), 1920);
    sheet->canvasRect = {};
    EXPECT_FLOAT_EQ(sheet->GetCanvasTotalHeight(), 1920);
}

// The limit is 0.98 × 1800 = 1764 and is inclusive. In the split state the height alone decides,
// but in the full-board state even a sheet dragged down to 300 still counts as covering.
TEST_F(Sheet, CoversTheMallFrom98PercentOfTheFullBoard) {
    sheet->SetDragHeight(1763.9f);
    EXPECT_FALSE(sheet->IsFullBoardCovered());
    sheet->SetDragHeight(1764);
    EXPECT_TRUE(sheet->IsFullBoardCovered());
    sheet->SetLayoutState(LayoutState::FullBoard90, false);
    sheet->SetDragHeight(300);
    EXPECT_TRUE(sheet->IsFullBoardCovered()) << "the full-board state covers whatever the height";
}

// Drags are held between the mall height, 220, and the full-board height, 1800. The mask comes
// back once the height is below 0.95 × 1800 = 1710, so the mall is already drawn when the sheet
// uncovers it.
TEST_F(Sheet, DragHeightIsClampedAndDrawsTheMallBelow95Percent) {
    sheet->SetLayoutState(LayoutState::FullBoard90, false);
    EXPECT_EQ(camera->cullingMask, 0u) << "covered: no world";
    sheet->SetDragHeight(5000);
    EXPECT_FLOAT_EQ(sheetHeight(), 1800);
    EXPECT_EQ(camera->cullingMask, 0u) << "above 95 % the mask is left alone";
    sheet->SetDragHeight(0);
    EXPECT_FLOAT_EQ(sheetHeight(), 220);
    EXPECT_EQ(camera->cullingMask, sheet->OriginalCullingMask());
    EXPECT_EQ(sheet->CurrentState(), LayoutState::FullBoard90) << "dragging does not change the state";
}

TEST_F(Sheet, TheWorldMaskLeavesOutTheInterfaceAndCreatureLayers) {
    const uint32_t mask = sheet->OriginalCullingMask();
    for (const char* name : {"UI", "CustomerQueue", "MorbleRoster", "MorblePaperDoll"})
        EXPECT_FALSE(mask & (1u << engine::Layers::nameToLayer(name))) << name;
    // Bit 0 is the Default layer.
    EXPECT_TRUE(mask & 1u) << "Default is drawn";
    // A camera mask of 0 is treated like one that draws everything, so the world mask never comes
    // out empty because the camera started with nothing to draw.
    EXPECT_EQ(ScreenLayoutManager::WorldLayers(0), ScreenLayoutManager::WorldLayers(engine::Camera::EverythingMask));
}

// The two paths differ on purpose: an animated request for the current state returns early, while
// an immediate one puts the height back from 500 to 1800 and announces the state again.
TEST_F(Sheet, AnAnimatedMoveToTheCurrentStateDoesNothingAndAnImmediateOneRunsInFull) {
    sheet->SetLayoutState(LayoutState::FullBoard90, false);
    events.clear();
    sheet->SetLayoutState(LayoutState::FullBoard90, true);
    EXPECT_TRUE(events.empty());
    sheet->SetDragHeight(500);
    sheet->SetLayoutState(LayoutState::FullBoard90, false);
    EXPECT_EQ(events, std::vector<LayoutState>{LayoutState::FullBoard90});
    EXPECT_FLOAT_EQ(sheetHeight(), 1800);
}

TEST_F(Sheet, CyclesFromSplitToFullToMallAndBack) {
    std::vector<LayoutState> seen;
    for (int i = 0; i < 3; ++i) {
        // No frame passes inside the loop, so both the state and its event must be set within the
        // call itself.
        sheet->CycleLayoutState();
        seen.push_back(sheet->CurrentState());
    }
    EXPECT_EQ(seen, (std::vector<LayoutState>{LayoutState::FullBoard90, LayoutState::MallTycoon100,
                                               LayoutState::SplitView55_45}));
    EXPECT_EQ(events, seen) << "each change is announced at once";
}

TEST_F(Sheet, MovesAlongASmoothstepIn03Seconds) {
    step();  // the first frame applies the state's height
    sheet->SetLayoutState(LayoutState::MallTycoon100, true);
    EXPECT_EQ(sheet->CurrentState(), LayoutState::MallTycoon100);
    EXPECT_EQ(camera->cullingMask, sheet->OriginalCullingMask()) << "the mall shows while the sheet goes down";
    // Halfway through, the smoothstep is at one half.
    runFor(0.15 - 1.0 / 60, 1.0 / 60);
    // The middle is 1100 + 0.5 × (220 - 1100) = 660. There the sheet travels about 880 × 1.5 / 18
    // = 73 units per frame, so a tolerance of 25 allows less than one frame of drift.
    const float expectedMid = 1100 + ScreenLayoutManager::TransitionCurve(0.5f) * (220 - 1100);
    EXPECT_NEAR(sheetHeight(), expectedMid, 25.0f);
    EXPECT_GT(sheetHeight(), 220);
    runFor(0.3);
    EXPECT_FLOAT_EQ(sheetHeight(), 220);
    EXPECT_FALSE(sheet->IsAnimating());
    EXPECT_FLOAT_EQ(ScreenLayoutManager::TransitionCurve(0), 0);
    EXPECT_FLOAT_EQ(ScreenLayoutManager::TransitionCurve(1), 1);
    // The curve is 3t² - 2t³: at 0.25 that is 0.1875 - 0.03125 = 0.15625.
    EXPECT_FLOAT_EQ(ScreenLayoutManager::TransitionCurve(0.25f), 0.15625f);
}

// The first move is cut off after five frames. Running 0.5 s goes past the end of both moves, so a
// leftover of the first would show up as a wrong height or a restored mask.
TEST_F(Sheet, ANewStateCancelsTheRunningMove) {
    step();
    sheet->SetLayoutState(LayoutState::MallTycoon100, true);
    step(5);
    sheet->SetLayoutState(LayoutState::FullBoard90, true);
    runFor(0.5);
    EXPECT_FLOAT_EQ(sheetHeight(), 1800);
    EXPECT_EQ(camera->cullingMask, 0u);
}

// One release of a drag: the sheet's height at that moment, the vertical speed with up as
// positive, and the state it should snap to.
struct DragCase {
    float height;
    float velocity;
    LayoutState expected;
};

// A speed must exceed 500 in either direction to count as fast, and the sheet must also be
// strictly past the split height on that side. Otherwise the nearest height wins, with ties going
// to the taller state: (1800 + 1100) / 2 = 1450 goes to full and (1100 + 220) / 2 = 660 to split.
TEST_F(Sheet, EndDragSnapsByVelocityElseToTheNearestState) {
    const DragCase cases[] = {
        {1101, 600, LayoutState::FullBoard90},      // fast up, above split
        {1100, 600, LayoutState::SplitView55_45},   // fast up, at split exactly
        {1099, -600, LayoutState::MallTycoon100},   // fast down, below split
        {1100, -600, LayoutState::SplitView55_45},  // fast down, at split
        {1700, 500, LayoutState::FullBoard90},      // 500 is not fast: nearest
        {300, -500, LayoutState::MallTycoon100},    // nor is -500
        {1450, 0, LayoutState::FullBoard90},        // halfway full/split: full wins
        {660, 0, LayoutState::SplitView55_45},      // halfway split/mall: split wins
        {659, 0, LayoutState::MallTycoon100},
        {1200, 0, LayoutState::SplitView55_45},
    };
    for (const DragCase& c : cases) {
        // Start from a state that differs from the expected one, so the snap is always a change.
        sheet->SetLayoutState(c.expected == LayoutState::MallTycoon100 ? LayoutState::FullBoard90
                                                                       : LayoutState::MallTycoon100,
                              false);
        sheet->SetDragHeight(c.height);
        sheet->EndDrag(c.velocity);
        EXPECT_EQ(sheet->CurrentState(), c.expected) << "height " << c.height << ", velocity " << c.velocity;
    }
}

// The state stays at split while its height is worked out again from the new interface: 0.55 ×
// 1000 = 550. The manager notices the change in a frame, hence the second step.
TEST_F(Sheet, ANewInterfaceHeightReappliesTheState) {
    step();
    canvasObject->find("Root")->get<engine::ui::RectTransform>()->size(1000, 1000);
    step();
    EXPECT_FLOAT_EQ(sheetHeight(), 550);
}

}  // namespace
