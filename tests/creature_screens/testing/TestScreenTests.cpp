// The developer test screen as the command line opens it: the game's root in the sandbox,
// drawn offscreen, with the three 3D samples, the ImGui panel and no 2D mixer connected yet.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "account/auth/PlayerSessionData.h"
#include "app/game/PellucineGame.h"
#include "creature_screens/testing/IMorble2DFigureSource.h"
#include "creature_screens/testing/MorbleCharacter3DVisual.h"
#include "creature_screens/testing/MorbleMixer2D3DTestController.h"
#include "creature_screens/testing/MorbleMixer2D3DTestScene.h"
#include "engine/log/Log.h"
#include "engine/render/Image.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "mixer/factory/MorbleCharacter3D.h"
#include "mixer/factory/MorbleFactory.h"
#include "mixer/genes/MorbleDescriptor.h"
#include "mixer/weaponanims/MorbleWeaponAnims.h"
#include "tests/engine/render/VisualTest.h"
#include "tests/game_support/TestGame.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

namespace {

using Drevikon::Vozerud::Testing::MorbleAnimState;
using Drevikon::Vozerud::Testing::MorbleCharacter3DVisual;
using Drevikon::Vozerud::Testing::MorbleMixer2D3DTestController;
using Drevikon::Vozerud::Testing::MorbleMixer2D3DTestScene;
using Drevikon::Vozerud::Testing::TestDisplayMode;

class TestScreen : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::Log::setConsoleEnabled(false);
        sink = engine::Log::addSink([this](const engine::LogEntry& entry) {
            std::lock_guard lock(mutex);
            if (entry.level == engine::LogLevel::Error) errors.push_back(entry.text);
        });
    }
    void TearDown() override {
        game.reset();
        engine::Log::removeSink(sink);
        EngineFixture::TearDown();
        engine::Log::setConsoleEnabled(true);
    }
    // Opens the screen as `pellucine --test-screen` does, at that size.
    void open(int width, int height) {
        char program[] = "pellucine";
        char option[] = "--test-screen";
        char* argv[] = {program, option};
        const auto line = Pellucine::parseCommandLine(2, argv);
        ASSERT_TRUE(line);
        auto options = testing_support::boardInTheSandbox(data.path(), clock, width, height);
        options.start = Pellucine::GameOptions::Start::Boot;
        options.firstScene = line->game.firstScene;
        options.sandbox = line->game.sandbox;
        game = std::make_unique<Pellucine::PellucineGame>(options);
        std::string failure;
        ASSERT_TRUE(game->start(&failure)) << failure;
        game->resize(width, height);
        ASSERT_TRUE(stepUntil([&] { return (controller = findController()) != nullptr && !controller->SpawnedVisuals().empty(); }))
            << "the test screen never showed its figures";
        step(10);
    }
    static MorbleMixer2D3DTestController* findController() {
        auto* object = engine::SceneManager::findObject(MorbleMixer2D3DTestScene::ControllerName);
        return object ? object->get<MorbleMixer2D3DTestController>() : nullptr;
    }
    void shoot(const std::string& name) {
        game->draw();
        const engine::Image image = game->readFrame();
        ASSERT_FALSE(image.empty());
        ASSERT_TRUE(image.savePng((render_tests::artifactsDir() / (name + ".png")).string()));
    }

    testing_support::TempDir data;
    std::unique_ptr<Pellucine::PellucineGame> game;
    MorbleMixer2D3DTestController* controller = nullptr;
    int sink = 0;
    std::mutex mutex;
    std::vector<std::string> errors;
};

TEST_F(TestScreen, ShowsTheThreeSamplesIn3DAndSaysThe2DFigureIsNotAvailable) {
    open(1280, 720);
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->CurrentMode(), TestDisplayMode::DualSideBySide);
    ASSERT_EQ(controller->SpawnedVisuals().size(), 3u);
    const float xs[] = {-2.4f, 0.0f, 2.4f};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const auto& visual = controller->SpawnedVisuals()[i];
        ASSERT_TRUE(visual->Is3D());
        ASSERT_NE(visual->Root(), nullptr);
        const glm::vec3 at = visual->Root()->transform().position();
        EXPECT_NEAR(at.x, xs[i], 1e-4);
        EXPECT_NEAR(at.z, 0.8f, 1e-4);
    }
    EXPECT_EQ(controller->Status().rfind("Spawn completado: 3 Vozerud en escena (Modo: DualSideBySide).", 0), 0u)
        << controller->Status();
    EXPECT_NE(controller->Status().find("2D no est"), std::string::npos) << controller->Status();
    {
        std::lock_guard lock(mutex);
        EXPECT_TRUE(errors.empty()) << errors.front();
    }
    shoot("test_screen_1280x720");
}

TEST_F(TestScreen, RegistersTheWeaponClipsForItsLifeSoItsFiguresPlayThem) {
    open(1280, 720);
    ASSERT_NE(controller, nullptr);
    const auto factory = Halvane::MorbleMixer3D::MorbleFactory::Default();
    ASSERT_TRUE(factory);
    using Halvane::MorbleMixer3D::MorbleDescriptor;
    using Halvane::MorbleMixer3D::WeaponAnims::WeaponAnimNames;
    for (const auto& sample : MorbleMixer2D3DTestController::UserVozerud()) {
        SCOPED_TRACE(sample.id);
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
    game.reset();
    EXPECT_EQ(factory->GetRegisteredAnimClip(body, WeaponAnimNames::SwordAttack), nullptr);
}

TEST_F(TestScreen, RotationTurnsOnlyRightOfThePanelAndWrapsAround) {
    open(1280, 720);
    ASSERT_NE(controller, nullptr);
    controller->ApplyRotation(179.0f);
    controller->DragRotate(100.0f, 1.0f);  // over the panel: nothing
    EXPECT_FLOAT_EQ(controller->RotationY(), 179.0f);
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
    ASSERT_EQ(controller->SpawnedVisuals().size(), 3u);
    EXPECT_NEAR(controller->SpawnedVisuals()[0]->Root()->transform().position().z, 0.0f, 1e-4);
    EXPECT_EQ(controller->CurrentAnim(), MorbleAnimState::Celebrate);
    controller->SetUseUserVozerud(false);
    ASSERT_EQ(controller->SpawnedVisuals().size(), 3u);
    EXPECT_NE(controller->SpawnedVisuals()[0]->Root()->name().find("11857965"), std::string::npos);
    // The phone-wide window zoomed the panel down to fit it.
    EXPECT_LE(controller->uiScale * 400 + 30, 540.0f);
    EXPECT_GE(controller->uiScale, 1.0f);
    step(5);
    shoot("test_screen_540x960");
    controller->SetDisplayMode(TestDisplayMode::Only2D);
    EXPECT_TRUE(controller->SpawnedVisuals().empty());
}

// What the 2D mixer's facade will be: a 2D figure that writes down what it was asked.
struct Fake2DCalls {
    int spawned = 0;
    int rotated = 0;
    std::vector<MorbleAnimState> played;
};

class Fake2DVisual final : public Drevikon::Vozerud::Testing::IMorbleCharacterVisual {
public:
    Fake2DVisual(engine::GameObject& root, Fake2DCalls& calls) : _root(root.handle()), _calls(calls) {}
    engine::GameObject* Root() const override { return _root.lock(); }
    bool Is3D() const override { return false; }
    void PlayAnimation(MorbleAnimState state, bool) override { _calls.played.push_back(state); }
    void SetFacing(bool) override {}
    void SetRotation(float) override { ++_calls.rotated; }
    void Dispose() override {
        if (auto* root = Root()) root->destroy();
    }

private:
    engine::Handle<engine::GameObject> _root;
    Fake2DCalls& _calls;
};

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
    Drevikon::Auth::PlayerSessionData::Instance().SetSessionMode(Drevikon::Auth::TarnelSessionMode::DevCheatSandbox);
    Fake2DCalls calls;
    MorbleMixer2D3DTestController::Settings settings;
    settings.morbleFactory3D = Halvane::MorbleMixer3D::MorbleFactory::Load();
    ASSERT_TRUE(settings.morbleFactory3D);
    settings.figures2D = std::make_shared<Fake2DSource>(calls);
    auto& object = engine::GameObject::create("Tester");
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
    calls.rotated = 0;
    tester.ApplyRotation(45.0f);
    EXPECT_EQ(calls.rotated, 0) << "the 2D figures do not turn";
    tester.ApplyAnimation(MorbleAnimState::Run);
    EXPECT_EQ(calls.played.back(), MorbleAnimState::Run);
    object.destroy();
    step();
    Drevikon::Auth::PlayerSessionData::Instance().Clear();
    Drevikon::Auth::PlayerSessionData::Instance().SetSessionMode(Drevikon::Auth::TarnelSessionMode::Online);
}

TEST(TestScreenClips, StatesPlayTheirClips) {
    EXPECT_STREQ(MorbleCharacter3DVisual::ClipFor(MorbleAnimState::Idle), "Idle");
    EXPECT_STREQ(MorbleCharacter3DVisual::ClipFor(MorbleAnimState::Walk), "Walk");
    EXPECT_STREQ(MorbleCharacter3DVisual::ClipFor(MorbleAnimState::Run), "Run");
    EXPECT_STREQ(MorbleCharacter3DVisual::ClipFor(MorbleAnimState::Celebrate), "WalkCarryItem");
    EXPECT_STREQ(MorbleCharacter3DVisual::ClipFor(static_cast<MorbleAnimState>(9)), "Idle");
}

}  // namespace
