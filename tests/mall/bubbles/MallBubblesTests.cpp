// Phrase sets pick the right line for where a walker stands; the bubble pops in, holds and
// pops out on the frame clock, and a second line replaces the first from zero.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <algorithm>
#include <set>

#include "engine/platform/Screen.h"
#include "engine/random/Random.h"
#include "engine/render3d/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UI.h"
#include "mall/bubbles/MallDialogueSetSO.h"
#include "mall/bubbles/MallSpeechBubbleController.h"
#include "tests/support/EngineFixture.h"

namespace {

using Drevikon::Mall::Speech::MallCharacterCategory;
using Drevikon::Mall::Speech::MallDialogueEntry;
using Drevikon::Mall::Speech::MallDialogueSetSO;
using Drevikon::Mall::Speech::MallSpeechBubbleController;

using Entries = std::vector<std::optional<MallDialogueEntry>>;

// Draws 200 times and keeps the distinct keys, so comparing the result with a set fails both on a
// line that should not come up and on an expected one that never does. A draw that returns nothing
// is recorded under a marker of its own.
std::set<std::string> picks(const MallDialogueSetSO& set, const std::string& shop) {
    std::set<std::string> out;
    for (int i = 0; i < 200; ++i)
        if (auto e = set.GetRandomEntry(shop)) out.insert(e->LocalizationKey);
        else out.insert("<none>");
    return out;
}

TEST(MallDialogueSet, PicksShopLinesAtTheirShopAndGeneralLinesElsewhere) {
    engine::Random::seedForTests(7);
    const MallDialogueSetSO set("A", MallCharacterCategory::AmbientNpc,
                                Entries{MallDialogueEntry{"GENERAL", "", ""},
                                        MallDialogueEntry{"AT_RESTAURANT", "", "Building_01_Restaurant"}});
    // At the restaurant its own line shuts out the general one. The tailor has no line in this set
    // and the empty name stands for no shop, so both get the general line and never the
    // restaurant's.
    struct Case {
        const char* shop;
        std::set<std::string> expected;
    } cases[] = {
        {"Building_01_Restaurant", {"AT_RESTAURANT"}},
        {"Building_09_Tailor_Shop", {"GENERAL"}},
        {"", {"GENERAL"}},
    };
    for (const auto& c : cases) EXPECT_EQ(picks(set, c.shop), c.expected) << c.shop;
}

TEST(MallDialogueSet, OnlyShopLinesStillSpeakAnywhereAndKeylessEntriesNever) {
    engine::Random::seedForTests(3);
    const MallDialogueSetSO shopOnly("A", MallCharacterCategory::AmbientNpc,
                                     Entries{MallDialogueEntry{"TAILOR", "", "Building_09_Tailor_Shop"}});
    // No general line exists to fall back on, so a walker away from the shops gets the tailor's
    // line rather than silence.
    EXPECT_EQ(picks(shopOnly, ""), std::set<std::string>{"TAILOR"});
    // An entry with an empty key and a null entry are both passed over, so a set holding nothing
    // else yields no line, even at a shop.
    const MallDialogueSetSO keyless("A", MallCharacterCategory::AmbientNpc,
                                    Entries{MallDialogueEntry{"", "", ""}, std::nullopt});
    EXPECT_EQ(picks(keyless, "Building_09_Tailor_Shop"), std::set<std::string>{"<none>"});
    EXPECT_FALSE(MallDialogueSetSO().GetRandomEntry("").has_value());
}

TEST(MallDialogueSet, ValidationListsEveryProblemInOrder) {
    // Blank text counts as missing: the id is one space and the third key two. Entry numbers in
    // the messages count from zero, so the null entry is 1 and the blank key 2.
    const MallDialogueSetSO set(" ", MallCharacterCategory::Customer,
                                Entries{MallDialogueEntry{"A", "", ""}, std::nullopt, MallDialogueEntry{"  ", "", ""},
                                        MallDialogueEntry{"A", "", ""}});
    const auto problems = set.Validate();
    // Asserted rather than expected, since the lines below index the list up to 4.
    ASSERT_EQ(problems.size(), 5u);
    EXPECT_EQ(problems[0], "CharacterId vacio.");
    EXPECT_TRUE(problems[1].starts_with("Categoria 'Customer'"));
    EXPECT_EQ(problems[2], "Entrada 1 nula.");
    EXPECT_EQ(problems[3], "Entrada 2 sin clave de localizacion.");
    EXPECT_EQ(problems[4], "Clave repetida: 'A'.");
    EXPECT_TRUE(MallDialogueSetSO::DefaultAmbient()->Validate().empty());
    EXPECT_TRUE(MallDialogueSetSO::DefaultStarters()->Validate().empty());
}

// A portrait window, a camera above and in front of the origin, and a walker at the origin whose
// child object carries the bubble.
class Bubble : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::Screen::setSize(540, 960);
        engine::ui::UISystem::setScreenSize({540, 960});
        auto& cameraObject = engine::GameObject::create("Camera");
        cameraObject.transform().setLocalPosition({0, 5, 10});
        camera = &cameraObject.add<engine::Camera>();
        camera->lookAt({0, 0, 0});
        auto& walker = engine::GameObject::create("Walker");
        bubble = &engine::GameObject::create("SpeechBubble", &walker).add<MallSpeechBubbleController>();
        bubble->SetupAnchor(&walker, camera);
        step();
    }
    engine::Camera* camera = nullptr;
    MallSpeechBubbleController* bubble = nullptr;
};

// The scale grows past its target and settles back: 0.015 x 1.04 = 0.0156. The peak is gathered
// after each step because the overshoot is over by the end. Its tolerance of 0.0002 is tighter
// than the 0.0006 between peak and target, so a pop-in without overshoot fails.
TEST_F(Bubble, PopInPeaksNearOnePointZeroFourOfTheTargetAndEndsExactlyOnIt) {
    bubble->ShowBubble("", "Hello", 3.5f);
    float peak = 0.0f;
    for (int i = 0; i < 20; ++i) {
        step();
        peak = std::max(peak, bubble->CurrentScale());
    }
    EXPECT_NEAR(peak, 0.0156f, 0.0002f);
    EXPECT_FLOAT_EQ(bubble->CurrentScale(), 0.015f);
    EXPECT_EQ(bubble->CurrentText(), "Hello");
}

TEST_F(Bubble, ALineShownForThreeAndAHalfSecondsIsGoneAfterAboutThreePointNineFive) {
    bubble->ShowBubble("", "Hello", 3.5f);
    // The line outlasts its 3.5 seconds by the time of its pops: still visible at 3.9 and gone at
    // 4.0 puts that extra between 0.4 and 0.5 seconds.
    runFor(3.9);
    EXPECT_GT(bubble->CurrentScale(), 0.0f);
    EXPECT_TRUE(bubble->IsShowing());
    runFor(0.1);
    EXPECT_EQ(bubble->CurrentScale(), 0.0f);
    EXPECT_FALSE(bubble->IsShowing());
}

TEST_F(Bubble, ASecondLineReplacesTheFirstAndPopsInFromZero) {
    bubble->ShowBubble("", "First", 3.5f);
    runFor(1.0);
    // The first line must have reached full size, or a small scale after the second would prove
    // nothing.
    ASSERT_FLOAT_EQ(bubble->CurrentScale(), 0.015f);
    bubble->ShowBubble("", "Second", 3.5f);
    step();
    // One step in, the scale is under a third of the 0.015 it had, so the second line did not
    // carry on from the first one's size.
    EXPECT_LT(bubble->CurrentScale(), 0.005f);
    EXPECT_EQ(bubble->CurrentText(), "Second");
}

TEST_F(Bubble, FollowsItsAnchorAboveTheHeadAndFacesTheCamera) {
    engine::GameObject& walker = *bubble->gameObject().parent();
    walker.transform().setLocalPosition({3, 0, -2});
    step();
    const glm::vec3 root = bubble->BubbleRoot()->transform().position();
    EXPECT_NEAR(root.x, 3.0f, 1e-4f);
    EXPECT_NEAR(root.y, 1.8f, 1e-4f);
    EXPECT_NEAR(root.z, -2.0f, 1e-4f);
    const glm::vec3 f = bubble->BubbleRoot()->transform().forward(), cf = camera->transform().forward();
    // Both vectors have unit length, so a dot product of 1 means the bubble shares the camera's
    // view direction. Turning towards the camera's position instead would fail: the walker stands
    // off the axis, and that direction gives about 0.95.
    EXPECT_NEAR(glm::dot(f, cf), 1.0f, 1e-4f);
}

// Bubbles of speakers side by side never cover one another, and a speaker at the window's edge
// keeps its whole bubble inside the window, at every window size.
TEST_F(Bubble, BubblesStayApartAndInsideTheWindowAtEverySize) {
    struct Size {
        int width, height;
    } sizes[] = {{540, 960}, {768, 1024}, {1280, 720}, {1920, 1080}};
    std::vector<MallSpeechBubbleController*> bubbles{bubble};
    // The first three speakers stand within about a third of a unit of the origin, so their
    // bubbles contend for one spot; the fourth is far to the side and the fifth far back.
    const glm::vec3 places[] = {{0, 0, 0}, {0.3f, 0, 0.1f}, {-0.2f, 0, -0.1f}, {40, 0, 0}, {0, 0, -60}};
    bubble->gameObject().parent()->transform().setLocalPosition(places[0]);
    for (int i = 1; i < 5; ++i) {
        auto& walker = engine::GameObject::create("Walker" + std::to_string(i));
        walker.transform().setLocalPosition(places[i]);
        auto* other = &engine::GameObject::create("SpeechBubble", &walker).add<MallSpeechBubbleController>();
        other->SetupAnchor(&walker, camera);
        bubbles.push_back(other);
    }
    step();
    // A 30 second line outlasts the half second below and the steps at all four sizes, so no
    // bubble runs out while the rectangles are compared.
    for (auto* b : bubbles) b->ShowBubble("", "I could eat a whole pie.", 30.0f);
    runFor(0.5);
    for (const Size& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        engine::Screen::setSize(size.width, size.height);
        engine::ui::UISystem::setScreenSize({size.width, size.height});
        step(2);
        engine::ui::UISystem::ensureLayout();
        engine::GameObject* overlay = engine::SceneManager::findObject(MallSpeechBubbleController::OverlayName);
        ASSERT_NE(overlay, nullptr);
        std::vector<engine::RectF> faces;
        for (const auto& child : overlay->children())
            if (child->activeInHierarchy()) faces.push_back(child->get<engine::ui::RectTransform>()->screenRect());
        // One of the five may be hidden, but without this count an empty list would pass the loops
        // below.
        ASSERT_GE(faces.size(), 4u) << "the speakers in view show their bubbles";
        for (size_t i = 0; i < faces.size(); ++i) {
            const engine::RectF& a = faces[i];
            EXPECT_GE(a.x, -0.5f);
            EXPECT_GE(a.y, -0.5f);
            EXPECT_LE(a.right(), static_cast<float>(size.width) + 0.5f);
            EXPECT_LE(a.bottom(), static_cast<float>(size.height) + 0.5f);
            for (size_t j = i + 1; j < faces.size(); ++j) {
                const engine::RectF& b = faces[j];
                // Two rectangles overlap when they cross on both axes at once; a crossing of up to
                // half a pixel on either axis is let through.
                EXPECT_FALSE(a.x < b.right() - 0.5f && b.x < a.right() - 0.5f && a.y < b.bottom() - 0.5f && b.y < a.bottom() - 0.5f)
                    << "bubbles " << i << " and " << j << " overlap";
            }
        }
    }
}

}  // namespace
