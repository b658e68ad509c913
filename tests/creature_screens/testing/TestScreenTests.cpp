// The developer test screen as the command line opens it: the game's root in the sandbox,
// drawn offscreen, with the three samples as 3D and as 2D figures side by side and the ImGui
// panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "app/CommandLine.h"
#include "account/auth/PlayerSessionData.h"
#include "app/game/PellucineGame.h"
#include "creature_screens/testing/IMorble2DFigureSource.h"
#include "creature_screens/testing/Morble2DFigureSource.h"
#include "creature_screens/testing/Morble2DFigureView.h"
#include "creature_screens/testing/MorbleCharacter2DVisual.h"
#include "creature_screens/testing/MorbleCharacter3DVisual.h"
#include "creature_screens/testing/MorbleMixer2D3DTestController.h"
#include "creature_screens/testing/MorbleMixer2D3DTestScene.h"
#include "engine/log/Log.h"
#include "engine/platform/InputEvents.h"
#include "engine/render/Image.h"
#include "engine/render3d/Camera.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/ui/UISystem.h"
#include "mixer/factory/MorbleCharacter3D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/widgets/Label.h"
#include "engine/ui/widgets/SkeletonGraphic.h"
#include "mixer/mixer2d/engine/AccessoryGraphicController.h"
#include "mixer/mixer2d/engine/AutoBlendAnimController.h"
#include "mixer/mixer2d/engine/AutoBlendAnimGraphicController.h"
#include "mixer/mixer2d/engine/Mixer.h"
#include "mixer/mixer2d/engine/MysticIdGraphicController.h"
#include "mixer/mixer2d/engine/SplatShaders.h"
#include "mixer/mixer2d/engine/Morble2dFigure.h"
#include "mixer/factory/MorbleFactory.h"
#include "mixer/genes/MorbleDescriptor.h"
#include "mixer/weaponanims/MorbleWeaponAnims.h"
#include "tests/engine/render/VisualTest.h"
#include "tests/game_support/TestGame.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

namespace {

using Drevikon::Vozerud::Testing::Morble2DFigureView;
using Drevikon::Vozerud::Testing::MorbleAnimState;
using Drevikon::Vozerud::Testing::MorbleCharacter2DVisual;
using Drevikon::Vozerud::Testing::MorbleCharacter3DVisual;
using Drevikon::Vozerud::Testing::MorbleMixer2D3DTestController;
using Drevikon::Vozerud::Testing::MorbleMixer2D3DTestScene;
using Drevikon::Vozerud::Testing::TestDisplayMode;

// Runs the game in the test screen's scene and holds what the tests share: a data folder, the
// game, the scene's controller and the error texts that a log sink gathers. Most tests call open
// first, which starts the game and finds the controller; until then controller is null. They then
// drive the controller or send pointer events, step the game, and read the spawned figures or
// compare two drawn frames. Two tests skip open and build their own objects, so they must not
// touch game or controller.
class TestScreen : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::Log::setConsoleEnabled(false);
        // Added before a game starts, so errors from its start are gathered too. The lock lets an
        // entry arrive on another thread while a test reads the list. The lambda holds this, so
        // the sink must be removed before the fixture goes.
        sink = engine::Log::addSink([this](const engine::LogEntry& entry) {
            std::lock_guard lock(mutex);
            if (entry.level == engine::LogLevel::Error) errors.push_back(entry.text);
        });
    }
    void TearDown() override {
        // The game goes first, while the sink still listens and the data folder still exists; the
        // sink is removed after it.
        game.reset();
        engine::Log::removeSink(sink);
        EngineFixture::TearDown();
        engine::Log::setConsoleEnabled(true);
    }
    // Opens the screen as `pellucine --test-screen` does, at that size.
    void open(int width, int height) {
        // Writable arrays, because argv is made of char* and a string literal is const.
        char program[] = "pellucine";
        char option[] = "--test-screen";
        char* argv[] = {program, option};
        const auto line = Pellucine::parseCommandLine(2, argv);
        ASSERT_TRUE(line);
        // Begins with the test sandbox's options for folder, clock and size, then overwrites the
        // start mode, first scene and sandbox setting. The last two come from the parsed command
        // line, so the test follows what the option really sets.
        auto options = testing_support::boardInTheSandbox(data.path(), clock, width, height);
        options.start = Pellucine::GameOptions::Start::Boot;
        options.firstScene = line->game.firstScene;
        options.sandbox = line->game.sandbox;
        game = std::make_unique<Pellucine::PellucineGame>(options);
        std::string failure;
        ASSERT_TRUE(game->start(&failure)) << failure;
        game->resize(width, height);
        // Each try stores what it finds in controller, so on success the member is already set.
        // Finding the controller is not enough: its figures must have been spawned as well.
        ASSERT_TRUE(stepUntil([&] { return (controller = findController()) != nullptr && !controller->SpawnedVisuals().empty(); }))
            << "the test screen never showed its figures";
        step(10);
    }
    // Null when the object is missing and also when it lacks the component, so it can be polled
    // while the scene loads. The pointer is borrowed from the scene and must not be used once the
    // game is reset.
    static MorbleMixer2D3DTestController* findController() {
        auto* object = engine::SceneManager::findObject(MorbleMixer2D3DTestScene::ControllerName);
        return object ? object->get<MorbleMixer2D3DTestController>() : nullptr;
    }
    // For pictures that are just kept to look at; an empty frame or a failed save still fails the
    // test.
    void shoot(const std::string& name) { frame(name); }
    // Draws a frame and keeps it in the artifacts as name.png.
    engine::Image frame(const std::string& name) {
        // Draws anew before reading, so a change made just before, such as a layer switched off,
        // is in the picture without stepping the game.
        game->draw();
        engine::Image image = game->readFrame();
        EXPECT_FALSE(image.empty());
        EXPECT_TRUE(image.savePng((render_tests::artifactsDir() / (name + ".png")).string()));
        return image;
    }
    // Null for a 3D figure. The pointer is borrowed and ends with the visual, so it does not
    // survive a rebuild.
    static MorbleCharacter2DVisual* as2D(const std::unique_ptr<Drevikon::Vozerud::Testing::IMorbleCharacterVisual>& visual) {
        return dynamic_cast<MorbleCharacter2DVisual*>(visual.get());
    }
    // Where a figure's feet are on screen (pixels, top-left origin).
    static glm::vec2 feetOnScreen(const engine::GameObject& root, glm::vec3 above = glm::vec3(0)) {
        // The viewport point runs from 0 to 1 and is scaled by the screen size: (0.5, 0.75) at
        // 1280 x 720 becomes (640, 540). The offset above is in world units and is added before
        // projecting, which is how a height on screen can be measured.
        auto* camera = engine::SceneManager::findObject(MorbleMixer2D3DTestScene::CameraName)->get<engine::Camera>();
        const glm::vec2 screen = engine::ui::UISystem::screenSize();
        return glm::vec2(camera->worldToViewportPoint(root.transform().position() + above, screen.x / screen.y)) * screen;
    }
    // The 2D and the 3D figures of each sample on screen stand side by side, the 2D one drawn
    // where it stands: the frame with the figure layer differs from the one without it above
    // its feet, over about the 3D figure's height.
    void expectBothFiguresOfEachSample(const std::string& name, size_t samplesOnScreen) {
        ASSERT_NE(controller, nullptr);
        // Three samples with two figures each.
        ASSERT_EQ(controller->SpawnedVisuals().size(), 6u);
        const engine::Image with = frame(name);
        auto* layer = engine::SceneManager::findObject(MorbleMixer2D3DTestScene::FiguresCanvasName);
        ASSERT_NE(layer, nullptr);
        layer->setActive(false);
        // No step runs between the two frames, so the figures are not moved on and the difference
        // comes from the layer. The layer is switched on again right after, as later checks need
        // it.
        const engine::Image without = frame(name + "_without_2d");
        layer->setActive(true);
        ASSERT_EQ(with.width(), without.width());
        size_t seen = 0;
        // Figures come in pairs, the 3D one at an even index and its 2D partner right after it: 0
        // and 1, 2 and 3, 4 and 5. Testing i + 1 keeps the partner in range and avoids subtracting
        // from an unsigned size.
        for (size_t i = 0; i + 1 < controller->SpawnedVisuals().size(); i += 2) {
            SCOPED_TRACE(i / 2);
            const auto& threeD = controller->SpawnedVisuals()[i];
            const auto& twoD = controller->SpawnedVisuals()[i + 1];
            ASSERT_TRUE(threeD->Is3D());
            ASSERT_FALSE(twoD->Is3D());
            auto* visual = as2D(twoD);
            ASSERT_NE(visual, nullptr);
            ASSERT_NE(visual->View(), nullptr);
            EXPECT_EQ(threeD->Root()->name().substr(0, 3), "3D_");
            EXPECT_EQ(twoD->Root()->name().substr(0, 3), "2D_");
            // Same sample, same genes: the names carry the same id after the prefix.
            EXPECT_EQ(threeD->Root()->name().substr(3, 7), twoD->Root()->name().substr(3, 7));
            // Only x is compared, because the two figures of a sample stand in different rows
            // along z.
            EXPECT_NEAR(threeD->Root()->transform().position().x, twoD->Root()->transform().position().x, 1e-4);
            const glm::vec2 feet = feetOnScreen(*twoD->Root());
            // A sample outside the frame's left or right edge is passed over, not failed. The
            // count of seen samples at the end makes sure that enough of them were really checked.
            if (feet.x < 0 || feet.x >= static_cast<float>(with.width())) continue;
            ++seen;
            // The 3D figure's height on screen at the 2D one's place: one standing height up.
            const glm::vec2 head = feetOnScreen(*twoD->Root(), glm::vec3(0, 1.05f, 0));
            // Screen y grows downwards, so the feet have the larger y and the height comes out
            // positive.
            const float tall = feet.y - head.y;
            // Below this height the tolerances, which are shares of it, would shrink to a few
            // pixels.
            ASSERT_GT(tall, 20.0f);
            // The rows of pixels the 2D figure changed in a column about its feet.
            int top = with.height(), bottom = -1;
            // A figure 200 pixels tall is searched 120 pixels to each side of its feet, which
            // keeps the search near this sample.
            const int halfWidth = static_cast<int>(tall * 0.6f);
            for (int y = 0; y < with.height(); ++y)
                for (int x = static_cast<int>(feet.x) - halfWidth; x <= static_cast<int>(feet.x) + halfWidth; ++x) {
                    // The range test comes first, since the column can reach past the frame's edge
                    // and the pixels must not be read there.
                    if (x < 0 || x >= with.width() || with.pixel(x, y) == without.pixel(x, y)) continue;
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            // bottom starts at -1 and top at the frame's height, so a bottom still at -1 means
            // that no pixel in the column changed.
            ASSERT_GE(bottom, 0) << "no 2D figure where it stands, " << feet.x << ", " << feet.y;
            // For a height of 200 pixels the lowest changed pixel may lie up to 50 from the feet,
            // and the changed rows may span from 140 to 260.
            EXPECT_NEAR(static_cast<float>(bottom), feet.y, tall * 0.25f) << "the feet are not at the object";
            EXPECT_NEAR(static_cast<float>(bottom - top), tall, tall * 0.3f) << "not as tall as the 3D figure";
        }
        EXPECT_GE(seen, samplesOnScreen);
    }

    // See the panel tests below.
    void expectPanelFigure(const std::string& name) {
        namespace ui = engine::ui;
        using namespace Halvane::MorbleMixer::Engine;
        ASSERT_NE(controller, nullptr);
        engine::GameObject* figure = controller->PanelFigure();
        ASSERT_NE(figure, nullptr) << "no figure on the interface panel";
        engine::GameObject* panel = engine::SceneManager::findObject(MorbleMixer2D3DTestScene::FigurePanelName);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(figure->parent(), panel);
        auto* graphic = figure->get<ui::SkeletonGraphic>();
        ASSERT_NE(graphic, nullptr);
        ASSERT_TRUE(graphic->valid());
        const auto& provider = Mixer::Builder()->morbleMixerMaterials;
        // Compared by identity: the figure must hold the provider's own single-page atlas asset
        // and not another one with the same content.
        EXPECT_EQ(graphic->skeletonDataAsset->atlases.front(), provider->GetSingleSplatAtlasAsset(MorbleFormType::Normal));
        ASSERT_NE(graphic->material(), nullptr);
        EXPECT_EQ(graphic->material()->shader, SplatShaders::Graphic);
        // The id "4096", kept as " 4096", on the digit slots f to a.
        ASSERT_NE(figure->get<MysticIdGraphicController>(), nullptr);
        // Gives an empty name both for a slot that is not there and for one with nothing attached.
        auto attachmentOf = [&](const char* slot) {
            const auto* s = graphic->skeleton()->findSlot(slot);
            return s && s->attachment ? s->attachment->name : std::string();
        };
        // The kept id has five characters for six slots. The space falls on f, the digits 4, 0, 9
        // and 6 on e to b, and nothing is left for a, so the two outer slots stay empty.
        const std::pair<const char*, const char*> digits[] = {{"body-id-f", ""},
                                                              {"body-id-e", "body-id-04-beast"},
                                                              {"body-id-d", "body-id-00-beast"},
                                                              {"body-id-c", "body-id-09-beast"},
                                                              {"body-id-b", "body-id-06-beast"},
                                                              {"body-id-a", ""}};
        for (const auto& [slot, attachment] : digits) {
            SCOPED_TRACE(slot);
            EXPECT_EQ(attachmentOf(slot), attachment);
        }
        // Idling, with the ear's and the tail's idle mixes on their tracks.
        auto* blend = figure->get<AutoBlendAnimGraphicController>();
        ASSERT_NE(blend, nullptr);
        EXPECT_TRUE(blend->isIdle);
        ASSERT_NE(graphic->state()->current(0), nullptr);
        EXPECT_EQ(graphic->state()->current(0)->animationName(), "action/idle/normal");
        // Mix names are counted one below their track: track 3 plays IdleMixName(2) and track 6
        // plays IdleMixName(5). Track 0 holds the body's own animation.
        for (int track : {3, 6}) {
            SCOPED_TRACE(track);
            const auto entry = graphic->state()->current(track);
            ASSERT_NE(entry, nullptr);
            EXPECT_EQ(entry->animationName(), AutoBlendAnimController::IdleMixName(track - 1));
        }
        // Dressed: the accessories ride on the figure, under it in the hierarchy.
        auto* accessories = figure->get<AccessoryGraphicController>();
        ASSERT_NE(accessories, nullptr);
        ASSERT_TRUE(accessories->Has(MorbleAccessoryType::Neck));
        ASSERT_TRUE(accessories->Has(MorbleAccessoryType::Hip));
        // Being a child of the figure, the accessory disappears with it when the figure is
        // switched off for the second frame below.
        EXPECT_EQ(accessories->Find(MorbleAccessoryType::Hip)->parent(), figure);

        // On screen: the panel inside the window and clear of the tester's panel; the figure
        // and its accessories draw inside the panel only.
        const glm::vec2 screen = ui::UISystem::screenSize();
        const engine::RectF box = panel->get<ui::RectTransform>()->screenRect();
        EXPECT_GE(box.x, 0.0f);
        EXPECT_GE(box.y, 0.0f);
        EXPECT_LE(box.x + box.width, screen.x);
        EXPECT_LE(box.y + box.height, screen.y);
        const float testerRight = controller->uiScale * 185.0f;  // the minimised panel, or the open one on the desktop
        // Both limits grow with the panel's zoom. At a zoom of 1.6 the open panel's limit is 415 *
        // 1.6 = 664, so the figure's panel must start to the right of that.
        EXPECT_GT(box.x, screen.x > 1000 ? controller->uiScale * 415.0f : testerRight);
        auto* title = panel->find("Title");
        ASSERT_NE(title, nullptr);
        auto* label = title->get<ui::Label>();
        ASSERT_NE(label, nullptr);
        // The font size is in canvas units and the scale factor turns it into screen pixels: 22 at
        // a factor of 0.5 gives 11, which just passes.
        const float scaleFactor = panel->getInParent<ui::Canvas>()->scaleFactor();
        EXPECT_GE(label->fontSize() * scaleFactor, 11.0f) << "the panel's title is too small to read";
        step(5);
        const engine::Image dressed = frame(name);
        // Only the figure is switched off. The panel's background and title are in both frames, so
        // what differs is the figure with its accessories. As before, no step may come between the
        // two frames.
        figure->setActive(false);
        const engine::Image bare = frame(name + "_bare");
        figure->setActive(true);
        size_t inside = 0, outside = 0;
        for (int y = 0; y < dressed.height(); ++y)
            for (int x = 0; x < dressed.width(); ++x) {
                if (dressed.pixel(x, y) == bare.pixel(x, y)) continue;
                // The left and top edges belong to the box, the right and bottom ones do not: x =
                // 10 with a width of 100 covers the pixels 10 to 109.
                const bool in = x >= box.x && x < box.x + box.width && y >= box.y && y < box.y + box.height;
                (in ? inside : outside) += 1;
            }
        // A panel of 200 by 300 pixels needs more than 6000 changed ones, so a stray speck does
        // not count as a figure.
        EXPECT_GT(inside, static_cast<size_t>(box.width * box.height / 10)) << "the panel shows no figure";
        EXPECT_EQ(outside, 0u) << "the panel figure draws outside its panel";
        // The panel's check box takes its accessories off with the scene figures'.
        controller->SetAccessoriesShown(false);
        // The same component is asked before and after, so the switch has to change the living
        // figure in place. A switch that rebuilt the figure would leave this pointer dangling.
        EXPECT_FALSE(accessories->Has(MorbleAccessoryType::Neck));
        controller->SetAccessoriesShown(true);
        EXPECT_TRUE(accessories->Has(MorbleAccessoryType::Neck));
        // Locked only after the last call into the game. The sink takes the same mutex, which is
        // not recursive, so an error logged on this thread while it is held would block the test.
        std::lock_guard lock(mutex);
        EXPECT_TRUE(errors.empty()) << errors.front();
    }

    // Declared before the game, so that it is destroyed after it and the game's folder outlasts
    // the game.
    testing_support::TempDir data;
    std::unique_ptr<Pellucine::PellucineGame> game;
    // Not owned: open sets it, and it dangles as soon as the game is reset.
    MorbleMixer2D3DTestController* controller = nullptr;
    // What addSink returned, needed to remove the sink again in TearDown.
    int sink = 0;
    // Guards errors, which the sink writes and the tests read.
    std::mutex mutex;
    std::vector<std::string> errors;
};

TEST_F(TestScreen, ShowsEachSampleAsA3DAndA2DFigureSideBySide) {
    open(1280, 720);
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->CurrentMode(), TestDisplayMode::DualSideBySide);
    EXPECT_TRUE(controller->Figures2DAvailable());
    ASSERT_EQ(controller->SpawnedVisuals().size(), 6u);
    // One x for each sample; i / 2 maps the figures 0 to 5 onto 0, 0, 1, 1, 2, 2. The parity of i
    // then picks the row, z = 0.8 for 3D and -0.8 for 2D.
    const float xs[] = {-2.4f, 0.0f, 2.4f};
    for (size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const auto& visual = controller->SpawnedVisuals()[i];
        EXPECT_EQ(visual->Is3D(), i % 2 == 0);
        ASSERT_NE(visual->Root(), nullptr);
        const glm::vec3 at = visual->Root()->transform().position();
        EXPECT_NEAR(at.x, xs[i / 2], 1e-4);
        EXPECT_NEAR(at.z, visual->Is3D() ? 0.8f : -0.8f, 1e-4);
    }
    // Pins the whole text, so the number of figures and the name of the mode are both checked.
    EXPECT_EQ(controller->Status(), "Spawn completado: 6 Vozerud en escena (Modo: DualSideBySide).");
    {
        // The inner scope lets go of the mutex before more frames are drawn, since the sink needs
        // it for an error logged then.
        std::lock_guard lock(mutex);
        EXPECT_TRUE(errors.empty()) << errors.front();
    }
    expectBothFiguresOfEachSample("test_screen_1280x720", 3);
}

TEST_F(TestScreen, ShowsBothFiguresOnAPhoneWideWindow) {
    open(540, 960);
    // The panel fills a phone-wide window; minimised it leaves the first sample in sight.
    controller->SetMinimized(true);
    step(3);
    // One sample is enough here, as the outer ones may stand outside so narrow a frame.
    expectBothFiguresOfEachSample("test_screen_dual_540x960", 1);
}

TEST_F(TestScreen, AnimationButtonsChangeThe2DFigures) {
    open(1280, 720);
    ASSERT_NE(controller, nullptr);
    // Walk and Run share one animation, so Celebrate stands between them. Each case therefore
    // expects another animation than the case before it, and a call that did nothing would be
    // noticed.
    const std::pair<MorbleAnimState, const char*> cases[] = {
        {MorbleAnimState::Walk, "action/move-forward"},
        {MorbleAnimState::Celebrate, "action/idle/random-01"},
        {MorbleAnimState::Run, "action/move-forward"},
        {MorbleAnimState::Idle, "action/idle/normal"},
    };
    for (const auto& [state, animation] : cases) {
        SCOPED_TRACE(animation);
        controller->ApplyAnimation(state);
        step(3);
        int twoD = 0;
        for (const auto& visual : controller->SpawnedVisuals()) {
            if (visual->Is3D()) continue;
            ++twoD;
            auto* view = as2D(visual)->View();
            ASSERT_NE(view, nullptr);
            EXPECT_EQ(view->CurrentAnimation(), animation);
        }
        // Without this count the loop would also pass if it had skipped every figure as 3D.
        EXPECT_EQ(twoD, 3);
    }
    // The panel's own buttons, pressed and released with the pointer (1280 x 720, zoom 1.6).
    const std::pair<glm::vec2, const char*> buttons[] = {{{265, 451}, "action/move-forward"},   // Walk
                                                        {{578, 451}, "action/idle/random-01"}, // Celebrate
                                                        {{108, 451}, "action/idle/normal"}};   // Idle
    // The points fit this window size and zoom alone; when the panel's layout changes they must be
    // measured again. The cases above end on Idle, so each press in this order has to change the
    // animation.
    for (const auto& [at, animation] : buttons) {
        SCOPED_TRACE(animation);
        game->handle(engine::InputEvent::pointerDown(0, at.x, at.y));
        // Press and release are stepped apart, so the panel sees the button held down before it
        // sees it let go.
        step(3);
        game->handle(engine::InputEvent::pointerUp(0, at.x, at.y));
        step(3);
        for (const auto& visual : controller->SpawnedVisuals()) {
            if (visual->Is3D()) continue;
            EXPECT_EQ(as2D(visual)->View()->CurrentAnimation(), animation);
        }
    }
    // A rebuild keeps the animation of the last button.
    controller->ApplyAnimation(MorbleAnimState::Celebrate);
    // The rebuild replaces the figures, so the loop below asks for the list again instead of using
    // pointers taken earlier. It reads the animation without a step, so the rebuild itself must
    // have set it.
    controller->RebuildScene();
    for (const auto& visual : controller->SpawnedVisuals()) {
        if (visual->Is3D()) continue;
        EXPECT_EQ(as2D(visual)->View()->CurrentAnimation(), "action/idle/random-01");
    }
    {
        std::lock_guard lock(mutex);
        EXPECT_TRUE(errors.empty()) << errors.front();
    }
    step(10);
    shoot("test_screen_celebrate_1280x720");
}

TEST_F(TestScreen, A2DFigureFacesTheWayItsObjectIsMirroredAndDoesNotTurn) {
    open(1280, 720);
    ASSERT_NE(controller, nullptr);
    // as2D gives null for a 3D figure, so the loop goes on until it meets the first 2D one, which
    // is at index 1 in this mode.
    MorbleCharacter2DVisual* visual = nullptr;
    for (const auto& v : controller->SpawnedVisuals())
        if (!visual) visual = as2D(v);
    ASSERT_NE(visual, nullptr);
    visual->SetFacing(true);
    // SetFacing shows in the object's x scale; the steps give the view time to follow it before
    // Flipped is read.
    step(2);
    EXPECT_LT(visual->Root()->transform().localScale().x, 0.0f);
    EXPECT_TRUE(visual->View()->Figure().Flipped());
    visual->SetFacing(false);
    step(2);
    EXPECT_GT(visual->Root()->transform().localScale().x, 0.0f);
    EXPECT_FALSE(visual->View()->Figure().Flipped());
    controller->ApplyRotation(90.0f);
    // The rotation of 90 degrees is sent to the controller, not to this figure, whose own turn
    // about y must stay at 0. The angles come in radians and are converted first.
    EXPECT_NEAR(glm::degrees(glm::eulerAngles(visual->Root()->transform().localRotation())).y, 0.0f, 1e-3);
}

TEST_F(TestScreen, The2DFiguresWearAccessoriesThatRideTheBodyAndComeOffFromThePanel) {
    using Halvane::MorbleMixer::Engine::MorbleAccessoryType;
    open(1280, 720);
    ASSERT_NE(controller, nullptr);
    EXPECT_TRUE(controller->AccessoriesShown());
    // Borrowed pointers that stay good until RebuildScene below; after it the views are fetched
    // anew.
    std::vector<Morble2DFigureView*> views;
    for (const auto& visual : controller->SpawnedVisuals())
        if (!visual->Is3D()) views.push_back(as2D(visual)->View());
    ASSERT_EQ(views.size(), 3u);
    for (auto* view : views) {
        ASSERT_NE(view, nullptr);
        auto& accessories = view->Figure().AccessoryBehaviour();
        EXPECT_TRUE(accessories.Has(MorbleAccessoryType::Neck));
        EXPECT_TRUE(accessories.Has(MorbleAccessoryType::Hip));
    }
    // The neck rides its marker bone while the body walks.
    controller->ApplyAnimation(MorbleAnimState::Walk);
    auto& first = views.front()->Figure();
    auto neckAt = [&] {
        const auto* skeleton = first.AccessoryBehaviour().Find(MorbleAccessoryType::Neck)->skeleton();
        return glm::vec2(skeleton->x, skeleton->y);
    };
    // Taken right after the change to Walk and before a step, so the wait below measures movement
    // from this point.
    const glm::vec2 start = neckAt();
    ASSERT_TRUE(stepUntil([&] { return glm::length(neckAt() - start) > 1.0f; })) << "the neck never moved with the body";
    const auto* marker = first.Animation().skeleton()->findBone("@body-neck");
    ASSERT_NE(marker, nullptr);
    // The neck's skeleton is placed at the marker bone's world position, so the two agree to float
    // precision and need no wider tolerance. Both are read without a step between them, or the
    // bone could have moved on.
    EXPECT_FLOAT_EQ(neckAt().x, marker->worldX);
    EXPECT_FLOAT_EQ(neckAt().y, marker->worldY);
    // Back to Idle before the first frame, so that a walk does not add large differences between
    // the two pictures.
    controller->ApplyAnimation(MorbleAnimState::Idle);
    step(5);
    const engine::Image dressed = frame("test_screen_accessories_1280x720");

    // The panel's check box (1280 x 720, zoom 1.6) takes them off every 2D figure.
    const glm::vec2 box{52, 664};
    // The click goes through the panel as a tester's would, so it checks the box's wiring and not
    // just the controller's setter.
    game->handle(engine::InputEvent::pointerDown(0, box.x, box.y));
    step(3);
    game->handle(engine::InputEvent::pointerUp(0, box.x, box.y));
    step(3);
    EXPECT_FALSE(controller->AccessoriesShown());
    for (auto* view : views) {
        EXPECT_FALSE(view->Figure().AccessoryBehaviour().Has(MorbleAccessoryType::Neck));
        EXPECT_FALSE(view->Figure().AccessoryBehaviour().Has(MorbleAccessoryType::Hip));
    }
    const engine::Image bare = frame("test_screen_no_accessories_1280x720");
    // Only about the 2D figures' necks and hips did the picture change.
    size_t changed = 0;
    for (int y = 0; y < dressed.height(); ++y)
        for (int x = 0; x < dressed.width(); ++x) changed += dressed.pixel(x, y) == bare.pixel(x, y) ? 0 : 1;
    // At 1280 x 720 the count must lie between 201 and 46079, as 921600 / 20 is 46080. The steps
    // of the click lie between the two frames, so the bound also has to leave room for idle motion
    // and the check box itself.
    EXPECT_GT(changed, 200u);
    EXPECT_LT(changed, static_cast<size_t>(dressed.width() * dressed.height() / 20));

    // A rebuild keeps them off; the check box puts them back on.
    controller->RebuildScene();
    // The pointers in views belong to the figures from before the rebuild and must not be used
    // from here on.
    for (const auto& visual : controller->SpawnedVisuals()) {
        if (!visual->Is3D()) {
            EXPECT_FALSE(as2D(visual)->View()->Figure().AccessoryBehaviour().Has(MorbleAccessoryType::Neck));
        }
    }
    // No rebuild follows this call, so the accessories have to return on the figures that already
    // stand there.
    controller->SetAccessoriesShown(true);
    for (const auto& visual : controller->SpawnedVisuals()) {
        if (!visual->Is3D()) {
            EXPECT_TRUE(as2D(visual)->View()->Figure().AccessoryBehaviour().Has(MorbleAccessoryType::Hip));
        }
    }
    {
        std::lock_guard lock(mutex);
        EXPECT_TRUE(errors.empty()) << errors.front();
    }
}

// The interface panel in the corner: one mystic 2D figure drawn as interface (single-page
// atlas, interface material), wearing the neck and hip accessories, its id digits shown and its
// idle mix tracks playing; it stays in the window and in its panel, clear of the tester's panel.
TEST_F(TestScreen, AnInterfacePanelShowsAMysticFigureDressedAndIdlingOnTheDesktop) {
    open(1280, 720);
    expectPanelFigure("test_screen_panel_figure_1280x720");
}

TEST_F(TestScreen, AnInterfacePanelShowsAMysticFigureDressedAndIdlingOnAPhone) {
    open(540, 960);
    // For windows up to 1000 wide expectPanelFigure measures against the minimised panel's width,
    // so the panel has to be minimised before the call.
    controller->SetMinimized(true);
    step(3);
    expectPanelFigure("test_screen_panel_figure_540x960");
}

TEST_F(TestScreen, RegistersTheWeaponClipsForItsLifeSoItsFiguresPlayThem) {
    open(1280, 720);
    ASSERT_NE(controller, nullptr);
    // The test keeps its own hold on the factory, because it must still ask it about clips after
    // the game is gone.
    const auto factory = Halvane::MorbleMixer3D::MorbleFactory::Default();
    ASSERT_TRUE(factory);
    using Halvane::MorbleMixer3D::MorbleDescriptor;
    using Halvane::MorbleMixer3D::WeaponAnims::WeaponAnimNames;
    for (const auto& sample : MorbleMixer2D3DTestController::UserVozerud()) {
        SCOPED_TRACE(sample.id);
        // Clips are registered for a body, so the lookup uses the body that each sample's own
        // genes give.
        const auto body = MorbleDescriptor::FromGenes(sample.genes).body;
        for (const auto name : {WeaponAnimNames::AxeAttack, WeaponAnimNames::SwordAttack, WeaponAnimNames::BrushWalk,
                                WeaponAnimNames::SwordSkill2})
            EXPECT_NE(factory->GetRegisteredAnimClip(body, name), nullptr) << name;
        // Every standard clip plays on the figure, from the catalogue or baked into its body.
        auto character = Halvane::MorbleMixer3D::MorbleCharacter3D::FromGenes(sample.genes);
        ASSERT_TRUE(character);
        for (const auto name : WeaponAnimNames::All()) EXPECT_NE(character->GetAnimClip(name), nullptr) << name;
        character->Dispose();
    }
    // The clips leave with the screen.
    const auto body = MorbleDescriptor::FromGenes(MorbleMixer2D3DTestController::UserVozerud()[0].genes).body;
    // Resetting here ends the screen early, and controller must not be used afterwards. TearDown
    // resets again, which does nothing on an empty pointer.
    game.reset();
    EXPECT_EQ(factory->GetRegisteredAnimClip(body, WeaponAnimNames::SwordAttack), nullptr);
}

TEST_F(TestScreen, RotationTurnsOnlyRightOfThePanelAndWrapsAround) {
    open(1280, 720);
    ASSERT_NE(controller, nullptr);
    // Starts just below 180, so that a small drag crosses the wrap.
    controller->ApplyRotation(179.0f);
    controller->DragRotate(100.0f, 1.0f);  // over the panel: nothing
    EXPECT_FLOAT_EQ(controller->RotationY(), 179.0f);
    // One unit of drag turns the figures by 4 degrees: 179 + 4 = 183, which wraps to 183 - 360 =
    // -177. The first argument is the pointer's x, here well to the right of the panel.
    controller->DragRotate(1000.0f, 1.0f);
    EXPECT_FLOAT_EQ(controller->RotationY(), -177.0f);
    controller->DragRotate(1000.0f, 0.005f);  // below the axis's dead zone
    EXPECT_FLOAT_EQ(controller->RotationY(), -177.0f);
}

TEST_F(TestScreen, ModesAndSetsRebuildAndKeepTheAnimation) {
    open(540, 960);
    ASSERT_NE(controller, nullptr);
    controller->ApplyAnimation(MorbleAnimState::Celebrate);
    controller->SetDisplayMode(TestDisplayMode::Only3D);
    // One figure for each sample instead of two. With a single row there is nothing to keep apart,
    // so the figures stand at z = 0 and not at 0.8.
    ASSERT_EQ(controller->SpawnedVisuals().size(), 3u);
    EXPECT_NEAR(controller->SpawnedVisuals()[0]->Root()->transform().position().z, 0.0f, 1e-4);
    EXPECT_EQ(controller->CurrentAnim(), MorbleAnimState::Celebrate);
    controller->SetUseUserVozerud(false);
    ASSERT_EQ(controller->SpawnedVisuals().size(), 3u);
    // A root's name carries its sample's id, so finding this one shows that the other set was
    // spawned.
    EXPECT_NE(controller->SpawnedVisuals()[0]->Root()->name().find("11857965"), std::string::npos);
    // The phone-wide window zoomed the panel down to fit it.
    EXPECT_LE(controller->uiScale * 400 + 30, 540.0f);
    // Together with the check above this holds the zoom between 1 and 1.275, as (540 - 30) / 400
    // is 1.275.
    EXPECT_GE(controller->uiScale, 1.0f);
    step(5);
    shoot("test_screen_540x960");
    controller->SetDisplayMode(TestDisplayMode::Only2D);
    ASSERT_EQ(controller->SpawnedVisuals().size(), 3u);
    for (const auto& visual : controller->SpawnedVisuals()) {
        EXPECT_FALSE(visual->Is3D());
        EXPECT_NEAR(visual->Root()->transform().position().z, 0.0f, 1e-4);
    }
}

// What the 2D mixer's facade will be: a 2D figure that writes down what it was asked.
struct Fake2DCalls {
    // These live in the test, while the fake source and its visuals hold references to them. The
    // test must therefore destroy the tester before they go out of scope.
    int spawned = 0;
    int rotated = 0;
    std::vector<MorbleAnimState> played;
};

// Stands in for a real 2D figure: it draws nothing, notes the states it is told to play and counts
// rotations, while facing is ignored. Reporting Is3D as false is what puts it in the 2D row for
// the checks.
class Fake2DVisual final : public Drevikon::Vozerud::Testing::IMorbleCharacterVisual {
public:
    // Keeps a handle and not a pointer, so Root gives null once the object is gone.
    Fake2DVisual(engine::GameObject& root, Fake2DCalls& calls) : _root(root.handle()), _calls(calls) {}
    engine::GameObject* Root() const override { return _root.lock(); }
    bool Is3D() const override { return false; }
    void PlayAnimation(MorbleAnimState state, bool) override { _calls.played.push_back(state); }
    void SetFacing(bool) override {}
    void SetRotation(float) override { ++_calls.rotated; }
    // Does nothing when the root has already been destroyed, for example together with its scene.
    void Dispose() override {
        if (auto* root = Root()) root->destroy();
    }

private:
    engine::Handle<engine::GameObject> _root;
    Fake2DCalls& _calls;
};

// Hands the controller fake figures through the same interface as the real source. Init succeeds
// without loading anything, and Spawn ignores the id, genes and scale, so its count shows just how
// often the controller asked.
class Fake2DSource final : public Drevikon::Vozerud::Testing::IMorble2DFigureSource {
public:
    explicit Fake2DSource(Fake2DCalls& calls) : _calls(calls) {}
    bool Init(std::string&) override { return true; }
    std::unique_ptr<Drevikon::Vozerud::Testing::IMorbleCharacterVisual> Spawn(engine::GameObject& root, const std::string&,
                                                                             const std::string&, float, std::string&) override {
        ++_calls.spawned;
        return std::make_unique<Fake2DVisual>(root, _calls);
    }

private:
    Fake2DCalls& _calls;
};

TEST_F(TestScreen, AConnected2DSourceFillsTheSecondRow) {
    // Set by hand, because this test does not go through open and its sandbox options.
    Drevikon::Auth::PlayerSessionData::Instance().SetSessionMode(Drevikon::Auth::TarnelSessionMode::DevCheatSandbox);
    Fake2DCalls calls;
    MorbleMixer2D3DTestController::Settings settings;
    settings.morbleFactory3D = Halvane::MorbleMixer3D::MorbleFactory::Load();
    ASSERT_TRUE(settings.morbleFactory3D);
    settings.figures2D = std::make_shared<Fake2DSource>(calls);
    auto& object = engine::GameObject::create("Tester");
    // The settings are moved in, so both the 3D factory and the 2D source must be set before this
    // line.
    auto& tester = object.add<MorbleMixer2D3DTestController>(std::move(settings));
    step(2);
    ASSERT_EQ(tester.SpawnedVisuals().size(), 6u);
    EXPECT_EQ(calls.spawned, 3);
    EXPECT_EQ(tester.Status(), "Spawn completado: 6 Vozerud en escena (Modo: DualSideBySide).");
    int twoD = 0;
    for (const auto& visual : tester.SpawnedVisuals()) {
        ASSERT_NE(visual->Root(), nullptr);
        const float z = visual->Root()->transform().position().z;
        EXPECT_NEAR(z, visual->Is3D() ? 0.8f : -0.8f, 1e-4);
        twoD += visual->Is3D() ? 0 : 1;
    }
    EXPECT_EQ(twoD, 3);
    // Spawning may already have rotated the figures, so the count starts again from 0 and holds
    // just what ApplyRotation causes.
    calls.rotated = 0;
    tester.ApplyRotation(45.0f);
    EXPECT_EQ(calls.rotated, 0) << "the 2D figures do not turn";
    tester.ApplyAnimation(MorbleAnimState::Run);
    // Only the last entry is read, since earlier ones may come from spawning.
    EXPECT_EQ(calls.played.back(), MorbleAnimState::Run);
    // Destroyed while calls still exists, because the visuals write to it; the step after it lets
    // the destruction run its course.
    object.destroy();
    step();
}

TEST_F(TestScreen, WithoutThe2DMixersResourcesTheFigureSourceSaysWhy) {
    testing_support::TempDir empty;
    // The resource root is shared by the whole process, so it is remembered here and put back at
    // the end for the tests that follow.
    const auto previous = engine::Resources::root();
    // Reset before the root is changed, so that a mixer already built by an earlier test cannot
    // serve the source from its loaded resources.
    Halvane::MorbleMixer::Engine::Mixer::Reset();
    engine::Resources::setRoot(empty.path());
    Drevikon::Vozerud::Testing::Morble2DFigureSource source;
    std::string error;
    EXPECT_FALSE(source.Init(error));
    EXPECT_FALSE(error.empty());
    auto& root = engine::GameObject::create("2D_1_figure");
    // Cleared so that the next check proves that Spawn writes a reason of its own and does not
    // show the one from Init.
    error.clear();
    EXPECT_EQ(source.Spawn(root, "1", MorbleMixer2D3DTestController::UserVozerud()[0].genes, 0.0016f, error), nullptr);
    EXPECT_FALSE(error.empty());
    // A failed Spawn must not leave a half-made view on the caller's object, which remains the
    // caller's to destroy.
    EXPECT_EQ(root.get<Morble2DFigureView>(), nullptr);
    root.destroy();
    engine::Resources::setRoot(previous);
}

// Needs no game, since both lookups are static. The value 9 is none of the named states used here
// and must fall back to Idle in both. Walk and Run have separate 3D clips but share one 2D
// animation, and the texts are compared by content, not by pointer.
TEST(TestScreenClips, StatesPlayTheirClips) {
    EXPECT_STREQ(MorbleCharacter3DVisual::ClipFor(MorbleAnimState::Idle), "Idle");
    EXPECT_STREQ(MorbleCharacter3DVisual::ClipFor(MorbleAnimState::Walk), "Walk");
    EXPECT_STREQ(MorbleCharacter3DVisual::ClipFor(MorbleAnimState::Run), "Run");
    EXPECT_STREQ(MorbleCharacter3DVisual::ClipFor(MorbleAnimState::Celebrate), "WalkCarryItem");
    EXPECT_STREQ(MorbleCharacter3DVisual::ClipFor(static_cast<MorbleAnimState>(9)), "Idle");
    EXPECT_STREQ(MorbleCharacter2DVisual::AnimationFor(MorbleAnimState::Idle), "action/idle/normal");
    EXPECT_STREQ(MorbleCharacter2DVisual::AnimationFor(MorbleAnimState::Walk), "action/move-forward");
    EXPECT_STREQ(MorbleCharacter2DVisual::AnimationFor(MorbleAnimState::Run), "action/move-forward");
    EXPECT_STREQ(MorbleCharacter2DVisual::AnimationFor(MorbleAnimState::Celebrate), "action/idle/random-01");
    EXPECT_STREQ(MorbleCharacter2DVisual::AnimationFor(static_cast<MorbleAnimState>(9)), "action/idle/normal");
}

}  // namespace
