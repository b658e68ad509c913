/*
 * Checks the board's small widgets in two ways. Curves, countdown texts and storage verdicts are
 * plain functions of their input and are compared with worked values, with no scene. The tooltip
 * and the storage button are put on scene objects and stepped frame by frame, because they work
 * through the message bus. There the order of steps matters: the tooltip starts before the bus
 * exists and has to find it later, while the button needs its frames to start listening before a
 * drop is fired.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "board/messages/EndDragElementMessage.h"
#include "board/messages/ResetPositionMessage.h"
#include "core/di/DiContainer.h"
#include "core/field/FieldElement.h"
#include "core/field/InfoParameters.h"
#include "engine/scene/GameObject.h"
#include "shell/board/GeneratorCooldownTooltipUI.h"
#include "shell/board/OpenInventoryButton.h"
#include "shell/board/PunchCurve.h"
#include "tests/shell/support/ShellTestServices.h"
#include "tests/support/EngineFixture.h"

namespace {

using Drevikon::Board::Feedback::PunchCurve;
using Drevikon::UI::GeneratorCooldownTooltipUI;
using Drevikon::UI::OpenInventoryButton;

TEST(PunchCurve, PhasesFollowTheFramesTheyAreGiven) {
    struct Case {
        const char* name;
        PunchCurve::Settings settings;
        std::vector<float> frames;
        std::vector<float> scales;  // after each frame; the last one is the final scale
    };
    PunchCurve::Settings instant;
    instant.growDurationMs = 0;
    // Growth runs from 0.75 to 1.25 in 110 ms and is eased: at half time it has covered 0.75 of
    // the range, so the scale is 0.75 + 0.5 * 0.75 = 1.125. The settle takes another 90 ms, with
    // its dip at 45. A frame ends at most one phase, and its spare time is not carried over, so a
    // 0.2 s hitch still shows the full 1.25 once.
    const std::vector<Case> cases = {
        {"a 0.2 s hitch ends the growth in one frame and the settle in the next", {}, {0.2f, 0.2f, 0.2f}, {1.25f, 1.0f, 1.0f}},
        {"the growth reaches 1.25 at 110 ms", {}, {0.055f, 0.055f}, {0.75f + 0.5f * 0.75f, 1.25f}},
        {"the settle dips to 0.95 at its middle and ends at 1.0",
         {},
         {0.11f, 0.045f, 0.045f, 0.016f},
         {1.25f, 0.95f, 1.0f, 1.0f}},
        {"a growth of 0 ms still lasts 0.01 s", instant, {0.005f, 0.005f}, {0.75f + 0.5f * 0.75f, 1.25f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PunchCurve curve(c.settings);
        for (size_t i = 0; i < c.frames.size(); ++i) EXPECT_NEAR(curve.Advance(c.frames[i]), c.scales[i], 1e-4f) << i;
        float last = c.scales.back();
        // Runs out whatever the table's frames left over, as some rows stop at the end of the
        // growth. The limit of ten frames keeps a curve that never finishes from hanging the test.
        for (int i = 0; i < 10 && !curve.Done(); ++i) last = curve.Advance(0.2f);
        EXPECT_TRUE(curve.Done());
        // Compared exactly, without a tolerance: the curve must end on 1.0 itself, so that no
        // trace of the punch is left in the scale.
        EXPECT_EQ(last, 1.0f);
    }
}

TEST(GeneratorCooldownTooltip, CountsDownInWholeMinutesAndSeconds) {
    // Fractions are cut off, not rounded, so 59.9 shows 00:59 and 0.4 already shows 00:00. Minutes
    // do not roll over into hours: 3725 s is 62 * 60 + 5, shown as 62:05.
    const std::vector<std::pair<float, std::string>> cases = {
        {125.7f, "02:05"}, {59.9f, "00:59"}, {3725.0f, "62:05"}, {42.5f, "00:42"}, {0.4f, "00:00"}};
    for (const auto& [seconds, text] : cases) {
        SCOPED_TRACE(seconds);
        EXPECT_EQ(GeneratorCooldownTooltipUI::FormatCountdown(seconds), text);
    }
}

TEST(StorageButton, ShakeAndBounceCurves) {
    struct Case {
        float t, shake, bounce;
    };
    // The shake is a sine that fades out linearly and reaches 0 at 0.3 s. The bounce peaks at 1.25
    // at 0.11 s, half of its 0.22 s. BounceFactor does not stop by itself after that: at 0.3 s it
    // returns about 0.77, so a caller has to end the bounce.
    const std::vector<Case> cases = {
        {0.0f, 0.0f, 1.0f},
        {0.1f, std::sin(4.5f) * 12.0f * (1.0f - 0.1f / 0.3f), 1.0f + 0.25f * std::sin(3.14159265f * 0.1f / 0.22f)},
        {0.11f, std::sin(4.95f) * 12.0f * (1.0f - 0.11f / 0.3f), 1.25f},
        {0.3f, 0.0f, 1.0f + 0.25f * std::sin(3.14159265f * 0.3f / 0.22f)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_NEAR(OpenInventoryButton::ShakeOffset(c.t), c.shake, 1e-4f);
        EXPECT_NEAR(OpenInventoryButton::BounceFactor(c.t), c.bounce, 1e-4f);
    }
}

TEST(StorageButton, ChecksRunInOrderWithTheirTexts) {
    using Verdict = OpenInventoryButton::Verdict;
    struct Case {
        const char* name;
        bool element, blocked, full;
        Verdict verdict;
        std::string toast;
    };
    // Rows where several conditions hold fix the order of the checks: a missing element wins over
    // a full storage, and so does a blocked one.
    const std::vector<Case> cases = {
        {"no element", false, false, true, Verdict::NoElement, ""},
        {"blocked comes before full", true, true, true, Verdict::Blocked, "Locked item cannot be stored!"},
        {"full", true, false, true, Verdict::Full, "Storage is full! Tap to expand."},
        {"stored", true, false, false, Verdict::Store, "Stored Item in Storage!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Stays null for the row without an element, which Judge has to accept.
        Blendora::Core::FieldElements::FieldElementPtr element;
        if (c.element) {
            element = std::make_shared<Blendora::Core::FieldElements::FieldElement>();
            auto info = std::make_shared<Blendora::Core::FieldElements::InfoParameters>();
            info->SetIsBlocked(c.blocked);
            element->SetInfoParameters(info);
        }
        const Verdict verdict = OpenInventoryButton::Judge(element, c.full);
        EXPECT_EQ(verdict, c.verdict);
        // With an empty name the text falls back to "Item"; a real name takes its place, as the
        // last check shows.
        EXPECT_EQ(OpenInventoryButton::ToastFor(verdict, ""), c.toast);
    }
    EXPECT_EQ(OpenInventoryButton::ToastFor(Verdict::Store, "Wooden Crate"), "Stored Wooden Crate in Storage!");
}

class BoardWidgets : public testing_support::EngineFixture {};

TEST_F(BoardWidgets, TheTooltipWaitsForTheBusFrameByFrame) {
    auto& holder = engine::GameObject::create("Tooltip");
    auto& tooltip = holder.add<GeneratorCooldownTooltipUI>(GeneratorCooldownTooltipUI::Parts{});
    step(3);  // the tooltip started before the board's services
    EXPECT_FALSE(tooltip.IsBound());
    // Nothing tells the tooltip that the bus has arrived; it has to look again by itself in a
    // later frame.
    shell_tests::registerBus();
    step(2);
    EXPECT_TRUE(tooltip.IsBound()) << "a tooltip that started before the bus never listens";
}

TEST_F(BoardWidgets, ADropTheButtonCannotHandleStillSendsTheElementBack) {
    auto& bus = shell_tests::registerBus();
    auto& object = engine::GameObject::create("StorageButton");
    object.add<OpenInventoryButton>();
    // The drop lands on this child and not on the button's own object, so the button has to
    // recognise targets beneath it.
    auto& child = engine::GameObject::create("Icon", &object);
    step(2);
    std::vector<Blendora::Core::FieldElements::GridPoint> sentBack;
    bus.AddListener<Blendora::Game::Messages::ResetPositionMessage>(
        [&](const Blendora::Game::Messages::ResetPositionMessage& m) { sentBack.push_back(m.From); });
    // No board in the container: nothing to store into, so the element must fly back.
    Blendora::Game::Messages::EndDragElementMessage drop;
    drop.FromPoint = {2, 3};
    drop.ToGameObject = child.handle();
    bus.Fire(drop);
    // Checked right after Fire, without a frame in between: the answer comes during the call, and
    // exactly once.
    ASSERT_EQ(sentBack.size(), 1u);
    EXPECT_EQ(sentBack[0], (Blendora::Core::FieldElements::GridPoint{2, 3}));
    // A drop elsewhere is not the button's.
    auto& elsewhere = engine::GameObject::create("Elsewhere");
    // Only the target changes and the message is otherwise the same, so the count staying at 1
    // depends on the target alone.
    drop.ToGameObject = elsewhere.handle();
    bus.Fire(drop);
    EXPECT_EQ(sentBack.size(), 1u);
}

}  // namespace
