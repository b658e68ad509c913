// The mall as the Mall3D tab shows it, drawn offscreen on the software renderer: the plots
// with their level models, the fog over closed zones, upgrades that show at once, walkers
// with their bubbles, and the player's avatar walking to shops and to taps.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "board/services/localization/LocalizationService.h"
#include "engine/log/Log.h"
#include "engine/nav/PathFollower.h"
#include "engine/nav/Pathfinder.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Screen.h"
#include "engine/random/Random.h"
#include "engine/render3d/Camera.h"
#include "engine/render3d/Renderer3D.h"
#include "engine/resources/Resources.h"
#include "engine/time/Time.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UI.h"
#include "mall/bubbles/MallSpeechBubbleController.h"
#include "mall/fog/MallZoneFogController.h"
#include "mall/fog/MallZoneFogVeil.h"
#include "mall/navigation/MallBoulevardNavManager.h"
#include "mall/navigation/MallWandererAgent.h"
#include "mall/plots/MallBuildingPlot.h"
#include "mall/population/MallPlayerAvatarController.h"
#include "mall/population/MallWalkerFactory.h"
#include "mall/world/MallWorld.h"
#include "mall/population/MallPopulationController.h"
#include "mall/zones/MallZoneService.h"
#include "roster/graphql/StarterRoster.h"
#include "roster/labour/LaborShiftService.h"
#include "roster/model/MorbleCollectionSO.h"
#include "roster/services/MorbleInventoryService.h"
#include "mixer/factory/MorbleFactory.h"
#include "mixer/factory/OutlinePostProcessRendererFeature.h"
#include "tests/engine/render/VisualTest.h"
#include "tests/mall/support/MallServiceFixture.h"
#include "tests/support/TempDir.h"

namespace {

using Drevikon::Configs::Progression::MallTycoonUnlocksConfig;
using Drevikon::Configs::Progression::TycoonBuildingData;
using Drevikon::Configs::Progression::TycoonBuildingUpgradeData;
using Drevikon::Mall::MallBuildingPlot;
using Drevikon::Mall::MallWorld;
using Drevikon::Mall::MallZoneFogController;
using Drevikon::Mall::MallZoneService;
using Drevikon::Mall::Navigation::MallBoulevardNavManager;
using Drevikon::Mall::Navigation::MallWandererAgent;
using Drevikon::Mall::Navigation::WandererState;
using Drevikon::Mall::Population::MallPlayerAvatarController;

// Draws the mall with the shipped resources into an offscreen image. SetUp leaves the scene
// without a mall; a test calls build() first, since plot(), fog() and shoppers() look things up
// under `mall`, which is null until then.
class MallScene : public mall_tests::MallServiceFixture {
protected:
    void SetUp() override {
        std::string failure;
        // The renderer comes first, so a machine that can't provide one stops here with the reason
        // instead of failing somewhere in the scene.
        renderer = render_tests::startOffscreenRenderer(failure);
        ASSERT_NE(renderer, nullptr) << failure;
        MallServiceFixture::SetUp();
        engine::Resources::setRoot(testing_support::resourcesDir());
        engine::Random::seedForTests(5);
        // Screen, UI and the image drawn in render() share one size, so screen positions of the UI
        // and the camera can be compared in pixels.
        engine::Screen::setSize(540, 960);
        engine::ui::UISystem::setScreenSize({540, 960});
        renderer3d = std::make_unique<engine::Renderer3D>(*renderer);
        // Lines of all levels are kept for logged(), errors a second time so that a test can
        // demand there were none. The lambda holds `this`, so the sink must not outlive the
        // fixture.
        sink = engine::Log::addSink([this](const engine::LogEntry& entry) {
            lines.push_back(entry.text);
            if (entry.level == engine::LogLevel::Error) errors.push_back(entry.text);
        });
    }
    void TearDown() override {
        // The sink goes first, because it writes into the fixture's own lists. The scene is torn
        // down while the renderers still exist, and renderer3d goes before the renderer it was
        // built on.
        engine::Log::removeSink(sink);
        MallServiceFixture::TearDown();
        renderer3d.reset();
        renderer.reset();
    }
    // Called by the base SetUp before the container is post-processed. The bubble test expects a
    // translated line rather than a key, which takes this service.
    void registerServices() override {
        Blendora::SimpleDI::DiContainer::RegisterInterfacesFor<Blendora::Game::Services::LocalizationService>().AsSingleton();
    }
    // Ten levels for each building, open from player level 1 and for 10 gold, so that after rich()
    // a test can go up several levels in a row.
    static std::shared_ptr<MallTycoonUnlocksConfig> table() {
        auto t = std::make_shared<MallTycoonUnlocksConfig>();
        for (int i = 1; i <= MallWorld::BuildingCount; ++i) {
            TycoonBuildingData b{MallWorld::BuildingId(i), MallWorld::BuildingId(i), "", 1, {}};
            for (int level = 1; level <= 10; ++level) {
                TycoonBuildingUpgradeData u;
                u.UpgradeLevel = level;
                u.RequiredPlayerLevel = 1;
                u.GoldCost = 10;
                b.Upgrades.push_back(u);
            }
            t->Buildings.push_back(b);
        }
        return t;
    }
    // The camera exists first because MallWorld::Build takes it, and the service has its table
    // before the mall is built and before the first step runs. With 0 shoppers, no ambient walker
    // gets in the way of a ray or of the avatar.
    void build(int shoppers = 4) {
        auto& cameraObject = engine::GameObject::create("Camera3DBase");
        camera = &cameraObject.add<engine::Camera>();
        cameraObject.transform().setLocalPosition({0, 34, 34});
        camera->lookAt({0, 0, 1});
        camera->fieldOfView = 45.f;
        camera->backgroundColor = {0.106f, 0.078f, 0.188f, 1.f};
        auto& world = engine::GameObject::create("World3D");
        auto& serviceObject = engine::GameObject::create("Buildings");
        service = &serviceObject.add<Drevikon::Mall::MallBuildingService>();
        service->SetUnlocksConfig(table());
        MallWorld::Options options;
        options.ambientShoppers = shoppers;
        mall = &MallWorld::Build(world, camera, options);
        step(2);
    }
    MallBuildingPlot* plot(int index) const {
        return mall->find(std::string(MallWorld::PlotsName) + "/" + MallWorld::BuildingId(index))->get<MallBuildingPlot>();
    }
    MallZoneFogController* fog() const { return mall->find("MallFog")->get<MallZoneFogController>(); }
    std::vector<MallWandererAgent*> shoppers() const { return mall->find("MallWalkers")->getAllInChildren<MallWandererAgent>(); }
    engine::Image render() {
        return render_tests::drawScreen(*renderer, 540, 960, {24, 18, 38, 255}, [this] { renderer3d->renderAll(); });
    }
    // The ASSERT leaves only this helper; the calling test carries on after it.
    void shoot(const std::string& name) {
        const engine::Image image = render();
        ASSERT_FALSE(image.empty());
        EXPECT_TRUE(image.savePng((render_tests::artifactsDir() / (name + ".png")).string()));
    }
    bool logged(const std::string& fragment) const {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(fragment) != std::string::npos; });
    }

    std::unique_ptr<engine::IRenderer> renderer;
    // Declared after renderer, so it is also destroyed before it if TearDown has not reset it.
    std::unique_ptr<engine::Renderer3D> renderer3d;
    engine::Camera* camera = nullptr;
    engine::GameObject* mall = nullptr;
    Drevikon::Mall::MallBuildingService* service = nullptr;
    int sink = 0;
    std::vector<std::string> lines;
    std::vector<std::string> errors;
};

TEST_F(MallScene, AtLevelOneTheRestaurantStandsAndEveryOtherZoneIsFogged) {
    build();
    ASSERT_NE(plot(1), nullptr);
    EXPECT_EQ(plot(1)->CurrentLevel(), 1);
    ASSERT_NE(plot(1)->CurrentModel(), nullptr);
    ASSERT_NE(plot(1)->CurrentBuilding(), nullptr);
    EXPECT_EQ(plot(1)->CurrentBuilding()->Level(), 1);
    for (int i = 2; i <= MallWorld::BuildingCount; ++i) {
        EXPECT_EQ(plot(i)->CurrentLevel(), 0) << i;
        EXPECT_EQ(plot(i)->CurrentModel(), nullptr) << i;
    }
    EXPECT_EQ(fog()->GetVeil("Z1"), nullptr);
    for (int z = 2; z <= 10; ++z) {
        auto* veil = fog()->GetVeil("Z" + std::to_string(z));
        ASSERT_NE(veil, nullptr) << z;
        EXPECT_TRUE(veil->gameObject().activeInHierarchy());
    }
    runFor(1.0);
    shoot("mall_level1_fog");
    // The message is put together only when the check fails, so front() is not reached with an
    // empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// The outline the game draws over the mall: lines along the plots, the buildings and the
// walkers, darker than the picture beneath and never on the open ground between them.
TEST_F(MallScene, TheOutlineDarkensTheEdgesOfTheMallAndLeavesTheOpenGround) {
    build(12);
    // 1 + (i x 3) % 10 gives 4, 7, 10, 3 and so on, a mix of low and high levels. The plots are
    // set directly, without the service or its costs.
    for (int i = 1; i <= MallWorld::BuildingCount; ++i) plot(i)->UpgradeToLevel(1 + (i * 3) % 10);
    runFor(2.0);
    // No step runs between this picture and the next one, so walkers and bubbles stand still and a
    // changed pixel comes from the outline pass.
    const engine::Image off = render();
    ASSERT_FALSE(off.empty());
    EXPECT_TRUE(off.savePng((render_tests::artifactsDir() / "mall_outline_off.png").string()));
    auto pass = Halvane::MorbleMixer3D::OutlinePostProcessRendererFeature::Install(*renderer3d);
    ASSERT_TRUE(pass->material());
    const engine::Image on = render();
    EXPECT_TRUE(on.savePng((render_tests::artifactsDir() / "mall_outline_on.png").string()));
    EXPECT_EQ(renderer3d->lastStats().fullScreenDraws, 1);

    const auto brightness = [](engine::Rgba8 p) { return p.r + p.g + p.b; };
    int darker = 0, lighter = 0, plainRowsChanged = 0;
    for (int y = 0; y < off.height(); ++y) {
        bool plainRow = true;  // a row of one colour: nothing on it for a line to follow
        for (int x = 1; x < off.width() && plainRow; ++x) plainRow = off.pixel(x, y) == off.pixel(0, y);
        for (int x = 0; x < off.width(); ++x) {
            const int before = brightness(off.pixel(x, y)), after = brightness(on.pixel(x, y));
            darker += after < before ? 1 : 0;
            lighter += after > before ? 1 : 0;
            plainRowsChanged += plainRow && after != before ? 1 : 0;
        }
    }
    // Of 518,400 pixels, more than 5,184 and fewer than 129,600 must get darker. Too few would
    // mean the pass draws next to nothing, too many that it shades whole surfaces.
    EXPECT_GT(darker, 540 * 960 / 100) << "the edges are outlined";
    EXPECT_LT(darker, 540 * 960 / 4) << "only the edges";
    EXPECT_EQ(lighter, 0);
    EXPECT_EQ(plainRowsChanged, 0);
    EXPECT_TRUE(errors.empty()) << errors.front();
    renderer3d->removePostPass(*pass);
}

TEST_F(MallScene, TapRaysFindThePlotsTheGroundAndTheFog) {
    build(0);
    struct Case {
        glm::vec3 from;
        const char* hitName;
    } cases[] = {
        {{0, 50, -1.5f}, "Building_01_Restaurant"},
        {{-20, 50, -1.5f}, "Building_02_Construction_Workshop"},  // a plot with nothing built
        {{5, 50, 6}, "Grass"},
        {{25, 50, 6}, "FogVeil_Z2"},
    };
    for (const auto& c : cases) {
        // Straight down from 50 with a reach of 100, so the ray would pass the ground and names
        // the first thing it meets. The workshop's plot is found although its zone, at x = -20, is
        // still closed at level 1.
        const auto hit = engine::Physics::raycast(c.from, {0, -1, 0}, 100.0f);
        ASSERT_TRUE(hit.has_value()) << c.hitName;
        ASSERT_NE(hit->gameObject(), nullptr);
        EXPECT_EQ(hit->gameObject()->name(), c.hitName);
    }
}

TEST_F(MallScene, UpgradesShowOnThePlotsAtOnceWithTheBounceAndOpenedZonesLoseTheirFog) {
    build();
    // Player level 3 opens Z2 and Z3 and leaves Z4 closed; the currencies and materials pay for
    // the upgrades.
    rich(3);
    ASSERT_TRUE(service->TryUpgradeBuilding(MallWorld::BuildingId(1)));
    // The same frame: the new level's model, bouncing.
    ASSERT_NE(plot(1)->CurrentBuilding(), nullptr);
    EXPECT_EQ(plot(1)->CurrentBuilding()->Level(), 2);
    EXPECT_TRUE(plot(1)->CurrentBuilding()->IsBouncing());
    ASSERT_TRUE(service->TryUpgradeBuilding(MallWorld::BuildingId(9)));
    ASSERT_TRUE(service->TryUpgradeBuilding(MallWorld::BuildingId(2)));
    EXPECT_EQ(plot(9)->CurrentBuilding()->Level(), 1);
    EXPECT_EQ(plot(2)->CurrentBuilding()->Level(), 1);
    step(2);  // the zone service sees the player's new level within a frame
    auto* tailorFog = fog()->GetVeil("Z2");
    ASSERT_NE(tailorFog, nullptr);
    // A dissolving veil can still be looked up; it is gone once the dissolve has run out, here
    // within 1.2 s.
    EXPECT_TRUE(tailorFog->IsDissolving());
    runFor(1.2);
    EXPECT_EQ(fog()->GetVeil("Z2"), nullptr);
    EXPECT_EQ(fog()->GetVeil("Z3"), nullptr);
    EXPECT_NE(fog()->GetVeil("Z4"), nullptr);
    EXPECT_FALSE(plot(1)->CurrentBuilding()->IsBouncing());
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(service->TryUpgradeBuilding(MallWorld::BuildingId(1)));
    runFor(0.5);
    EXPECT_EQ(plot(1)->CurrentBuilding()->Level(), 7);
    // Wide enough for the three open zones side by side.
    camera->transform().setLocalPosition({0, 80, 60});
    camera->fieldOfView = 60.f;
    camera->lookAt({0, 0, 2});
    step();
    shoot("mall_after_upgrades");
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(MallScene, AWalkerMidPathCarriesItsSpeechBubble) {
    build();
    MallWandererAgent* walker = nullptr;
    std::vector<glm::vec3> starts;
    // Taken right after build() and matched by index with later calls of shoppers(), so the list
    // has to keep its order and length.
    for (auto* s : shoppers()) starts.push_back(s->transform().position());
    ASSERT_TRUE(stepUntil([&] {
        for (size_t i = 0; i < shoppers().size(); ++i) {
            auto* s = shoppers()[i];
            auto* follower = s->gameObject().get<engine::PathFollower>();
            // Well on its way, with ground still ahead.
            if (s->CurrentState() == WandererState::Walking && follower && glm::length(follower->velocity()) > 0.5f &&
                glm::distance(s->transform().position(), starts[i]) > 1.5f &&
                glm::distance(s->transform().position(), follower->destination()) > 1.5f) {
                walker = s;
                return true;
            }
        }
        return false;
    }));
    walker->ShowCategoryBubble(nullptr);
    // These 20 frames are why the walker needed 1.5 still to go: one that arrived in them would no
    // longer be in the Walk clip.
    step(20);
    // A Morble, walking.
    auto* body = walker->gameObject().get<Drevikon::Mall::Population::MallMorbleBody>();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->CurrentClip(), "Walk");
    EXPECT_EQ(walker->CurrentState(), WandererState::Walking);
    auto* bubble = walker->gameObject().getInChildren<Drevikon::Mall::Speech::MallSpeechBubbleController>();
    ASSERT_NE(bubble, nullptr);
    EXPECT_FLOAT_EQ(bubble->CurrentScale(), 0.015f);
    // Localised: an English line, not its key.
    EXPECT_FALSE(bubble->CurrentText().empty());
    EXPECT_EQ(bubble->CurrentText().find("MALL_TALK"), std::string::npos) << bubble->CurrentText();
    // The bubble's face sits on the screen just above the walker.
    engine::GameObject* face = engine::SceneManager::findObject("Bubble_" + walker->gameObject().name());
    ASSERT_NE(face, nullptr);
    // The rectangle read next is only current once the layout has been worked out.
    engine::ui::UISystem::ensureLayout();
    const engine::RectF r = face->get<engine::ui::RectTransform>()->screenRect();
    // The viewport runs from 0 to 1, so times 540 and 960 it gives pixels. With y growing
    // downwards, the bubble's lower edge must lie above the walker's point, by less than 120
    // pixels.
    const glm::vec3 v = camera->worldToViewportPoint(walker->transform().position(), 540.0f / 960.0f);
    EXPECT_NEAR(r.x + r.width / 2, v.x * 540.0f, 4.0f);
    EXPECT_LT(r.bottom(), v.y * 960.0f);
    EXPECT_GT(r.bottom(), v.y * 960.0f - 120.0f);
    shoot("mall_walker_bubble");
}

TEST_F(MallScene, ShoppersLoopWalkRestAndSpeakAndStayOnOpenGround) {
    build();
    auto* zones = MallZoneService::Instance();
    ASSERT_NE(zones, nullptr);
    bool spoke = false;
    for (int frame = 0; frame < 60 * 30; ++frame) {
        step();
        for (auto* s : shoppers()) {
            auto* b = s->gameObject().getInChildren<Drevikon::Mall::Speech::MallSpeechBubbleController>();
            // Showing while resting is what counts; a bubble on a walking shopper doesn't. `b` is
            // checked first because the lookup may find no bubble on a shopper.
            spoke = spoke || (b && b->IsShowing() && s->CurrentState() == WandererState::Resting);
            const glm::vec3 p = s->transform().position();
            // ASSERT rather than EXPECT: this runs for each shopper in 1,800 frames, and one stray
            // would otherwise fill the log.
            ASSERT_TRUE(zones->IsPositionRevealed(p)) << p.x << "," << p.z;
        }
    }
    EXPECT_TRUE(spoke);
    // Checked one by one, so a shopper that got stuck can't hide behind the walks of the others.
    for (auto* s : shoppers()) EXPECT_GE(s->WalksFinished(), 2) << s->gameObject().name();
}

TEST_F(MallScene, TheAvatarWalksToAShopAndFacesIt) {
    build(0);
    auto* avatar = MallPlayerAvatarController::Instance();
    auto* manager = MallBoulevardNavManager::Instance();
    ASSERT_TRUE(avatar && manager);
    const auto& shop = manager->Shops().front();
    avatar->MoveToShopEntrance(shop.EntrancePosition, shop.FacingDirection);
    // No step before this: the move has to count as begun in the same call, or the wait below
    // would end at once.
    EXPECT_TRUE(avatar->IsMoving());
    ASSERT_TRUE(stepUntil([&] { return !avatar->IsMoving(); }));
    runFor(0.5);
    const glm::vec3 p = avatar->transform().position();
    EXPECT_LT(glm::distance(glm::vec2(p.x, p.z), glm::vec2(shop.EntrancePosition.x, shop.EntrancePosition.z)), 0.7f);
    // A dot product above 0.99 means within about 8 degrees of the shop's direction.
    EXPECT_GT(glm::dot(avatar->transform().forward(), shop.FacingDirection), 0.99f);
    EXPECT_FALSE(avatar->LastMoveFailed());
}

TEST_F(MallScene, TheAvatarNeverLeavesTheRevealedArea) {
    build(0);
    auto* avatar = MallPlayerAvatarController::Instance();
    ASSERT_NE(avatar, nullptr);
    // Level 1 reveals zone (0, 0): x and z from -10 to 10.
    struct Case {
        glm::vec3 tap;
        glm::vec2 expected;
    } cases[] = {
        {{40, 0, 3}, {9.5f, 3}},
        {{-3, 0, -60}, {-3, -9.5f}},
    };
    // The tap is pulled in along the axis that is too far out and the other is kept: x = 40
    // becomes 9.5, half a unit inside the edge, while z stays 3.
    for (const auto& c : cases) {
        avatar->MoveTo(c.tap);
        const glm::vec3 d = avatar->CurrentDestination();
        EXPECT_NEAR(d.x, c.expected.x, 0.3f);
        EXPECT_NEAR(d.z, c.expected.y, 0.3f);
        ASSERT_TRUE(stepUntil([&] { return !avatar->IsMoving(); }));
        const glm::vec3 p = avatar->transform().position();
        EXPECT_LE(std::abs(p.x), 10.0f);
        EXPECT_LE(std::abs(p.z), 10.0f);
    }
    // Level 5 opens (0,1) but not (1,1) or (-1,1): their corners lie inside the rectangle.
    user->Level().SetValue(5);
    step(2);
    // (20, 20) lies inside the rectangle around the open zones, so limiting the tap to that
    // rectangle would change nothing; the target also has to be in a zone that is open.
    avatar->MoveTo({20, 0, 20});
    const glm::vec3 d = avatar->CurrentDestination();
    EXPECT_TRUE(MallZoneService::Instance()->IsPositionRevealed(d)) << d.x << "," << d.z;
}

TEST_F(MallScene, AnUnreachableTapEndsTheWalkWithALogLineInsteadOfWaiting) {
    build(0);
    auto* avatar = MallPlayerAvatarController::Instance();
    auto* pathfinder = engine::Pathfinder::active();
    ASSERT_TRUE(avatar && pathfinder);
    // A walled pocket around (6, 6): walkable inside, no way in.
    for (const auto& wall : {engine::Bounds{{4, -1, 4}, {8, 1, 4.6f}}, engine::Bounds{{4, -1, 7.4f}, {8, 1, 8}},
                             engine::Bounds{{4, -1, 4}, {4.6f, 1, 8}}, engine::Bounds{{7.4f, -1, 4}, {8, 1, 8}}})
        pathfinder->queueUnwalkable(wall);
    // Queued changes take effect here, before the path is asked for; otherwise it might lead
    // through ground that is about to be walled.
    pathfinder->applyQueuedUpdates();
    // The middle of the pocket, whose inside runs from 4.6 to 7.4 on both axes, so the target
    // itself is walkable and only the way to it is missing.
    avatar->MoveTo({6, 0, 6});
    ASSERT_TRUE(stepUntil([&] { return !avatar->IsMoving(); }));
    EXPECT_TRUE(avatar->LastMoveFailed());
    EXPECT_TRUE(logged("[MallPlayerAvatar] Sin camino"));
    // Well before the 30 s time-out.
    EXPECT_LT(engine::Time::time(), 10.0);
}

class MallStarters : public MallScene {
protected:
    void TearDown() override {
        // The global instance is a bare pointer to `roster`, so it is cleared before the roster is
        // freed; the scene is taken down in between, while the object still exists.
        Drevikon::Vozerud::Services::MorbleInventoryService::SetInstanceForTesting(nullptr);
        MallScene::TearDown();
        roster.reset();
    }
    std::unique_ptr<Drevikon::Vozerud::Services::MorbleInventoryService> roster;
};

// Three places are filled in roster order with starters that are not at work.
TEST_F(MallStarters, ThreeIdleStartersWalkAndOneSentToWorkMakesRoomForTheNext) {
    using Drevikon::Vozerud::Model::MorbleModel;
    std::vector<Drevikon::Vozerud::Model::MorbleModelPtr> creatures;
    const auto& starters = Drevikon::Vozerud::Services::StarterDefinitions();
    for (size_t i = 0; i < 5; ++i) {
        auto m = std::make_shared<MorbleModel>();
        m->id = "s" + std::to_string(i);
        m->name = std::string(starters[i].name);
        m->isStarter = true;
        creatures.push_back(m);
    }
    // A creature with a starter's name but without the flag, put at the front: if the name or the
    // order alone decided, it would take one of the three places.
    auto notStarter = std::make_shared<MorbleModel>();
    notStarter->id = "w1";
    notStarter->name = std::string(starters[5].name);
    creatures.insert(creatures.begin(), notStarter);
    // Roster and shift service stand before the mall is built, so the population's first refresh
    // finds both.
    roster = std::make_unique<Drevikon::Vozerud::Services::MorbleInventoryService>();
    roster->SetMorbleCollection(std::make_shared<Drevikon::Vozerud::Model::MorbleCollectionSO>(creatures));
    Drevikon::Vozerud::Services::MorbleInventoryService::SetInstanceForTesting(roster.get());
    auto& shiftsObject = engine::GameObject::create("Shifts");
    auto& shifts = shiftsObject.add<Drevikon::Vozerud::Labor::LaborShiftService>();
    build(0);
    auto* population = Drevikon::Mall::Population::MallPopulationController::Instance();
    ASSERT_NE(population, nullptr);
    runFor(2.0);  // the first refresh comes 1.5 s after start
    EXPECT_EQ(population->VisibleStarterCount(), 3);
    for (const char* id : {"s0", "s1", "s2"}) {
        engine::GameObject* walker = population->SpawnedStarter(id);
        ASSERT_NE(walker, nullptr) << id;
        auto* agent = walker->get<MallWandererAgent>();
        ASSERT_NE(agent, nullptr);
        EXPECT_EQ(agent->Category(), Drevikon::Mall::Speech::MallCharacterCategory::PlayerStarter);
        EXPECT_TRUE(MallZoneService::Instance()->IsPositionRevealed(walker->transform().position()));
    }
    // s1 goes to work: at once it leaves and s3 comes in.
    Drevikon::Vozerud::Labor::LaborShiftActive shift;
    shift.morbleId = "s1";
    shift.durationSeconds = 3600.0f;
    shift.startTimeUtcTicks = 1;
    std::vector<Drevikon::Vozerud::Labor::LaborShiftActive> running{shift};
    // No step follows: the population has to react within this call. With s1 away the first three
    // idle ones are s0, s2 and s3, so s4 still waits.
    shifts.SetActiveShifts(&running);
    EXPECT_EQ(population->VisibleStarterCount(), 3);
    EXPECT_EQ(population->SpawnedStarter("s1"), nullptr);
    EXPECT_NE(population->SpawnedStarter("s3"), nullptr);
    // Back from work: the next refresh brings it back, in roster order, and s3 leaves.
    shifts.SetActiveShifts(nullptr);
    // s0, s1 and s2 are again the first three, so s3 has to give up its place though it is already
    // in the mall.
    EXPECT_NE(population->SpawnedStarter("s1"), nullptr);
    EXPECT_EQ(population->SpawnedStarter("s3"), nullptr);
}

}  // namespace
