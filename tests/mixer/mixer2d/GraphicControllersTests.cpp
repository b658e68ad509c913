// A 2D figure drawn on a canvas: built on the single-page atlas with the interface material,
// drawn in the interface's order and never hit by the pointer; the interface variants of the
// accessory, mystic-id and auto-blend components, where they differ from the scene variants
// (accessory objects in sibling order Cheek … Ground under the controller, each pinned by an
// interface bone follower and drawn with its "_Material"; the combo equips nothing; the idle
// check; mix tracks cleared at once).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/UIBuild.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/widgets/BoneFollowerGraphic.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/widgets/SkeletonGraphic.h"
#include "mixer/mixer2d/engine/AccessoryGraphicController.h"
#include "mixer/mixer2d/engine/AutoBlendAnimController.h"
#include "mixer/mixer2d/engine/AutoBlendAnimGraphicController.h"
#include "mixer/mixer2d/engine/Mixer.h"
#include "mixer/mixer2d/engine/Morble2dFigure.h"
#include "mixer/mixer2d/engine/MysticIdGraphicController.h"
#include "mixer/mixer2d/engine/SplatShaders.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

using namespace Halvane::MorbleMixer::Engine;
namespace sk = engine::skeleton2d;
namespace ui = engine::ui;

namespace {

const std::string PlainGenes = "0x" + std::string(128, '0');
// A mystic beast: body skin 0 and the eyes' skin gene 1.
const std::string MysticGenes = "0x" + std::string(38, '0') + "8" + std::string(89, '0');

class GraphicFigure : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::Resources::setRoot(testing_support::resourcesDir());
        ASSERT_TRUE(Morble2dFigure::Init());
        ui::UISystem::setScreenSize({800, 600});
        canvas = &ui::createCanvas("Canvas", 0, "Default", {800, 600}, 0.5f);
        canvas->get<ui::RectTransform>()->stretch();
    }
    // A figure of the genes on a new object of the canvas, posed.
    ui::SkeletonGraphic& spawn(const std::string& id, const std::string& genes) {
        auto& object = ui::createChild(*canvas, "Figure-" + id);
        object.get<ui::RectTransform>()->size(400, 400).position(0, -150);
        auto& graphic = object.add<ui::SkeletonGraphic>();
        Mixer::SpawnSkeletonGraphic(graphic, id, genes, 1.f);
        graphic.step(0);
        return graphic;
    }
    static std::string attachmentOf(ui::SkeletonGraphic& graphic, const char* slot) {
        const auto* s = graphic.skeleton()->findSlot(slot);
        return s && s->attachment ? s->attachment->name : std::string();
    }

    engine::GameObject* canvas = nullptr;
};

}  // namespace

TEST_F(GraphicFigure, BuildsOnTheSingleAtlasDrawsWithTheInterfaceMaterialInOrderAndTakesNoPointer) {
    auto& before = ui::createChild(*canvas, "Before");
    before.add<ui::Image>(ui::Color::white());
    ui::SkeletonGraphic& figure = spawn("5", PlainGenes);
    auto& after = ui::createChild(*canvas, "After");
    after.add<ui::Image>(ui::Color::white());
    ASSERT_TRUE(figure.valid());
    const auto& provider = Mixer::Builder()->morbleMixerMaterials;
    ASSERT_EQ(figure.skeletonDataAsset->atlases.size(), 1u);
    EXPECT_EQ(figure.skeletonDataAsset->atlases.front(), provider->GetSingleSplatAtlasAsset(MorbleFormType::Normal));
    ASSERT_NE(figure.material(), nullptr);
    EXPECT_EQ(figure.material(), provider->GetSampleGraphicMaterial(MorbleFormType::Normal));
    EXPECT_EQ(figure.material()->shader, SplatShaders::Graphic);
    EXPECT_NE(figure.material()->texture("_MainTex"), nullptr);
    EXPECT_EQ(figure.gameObject().get<MysticIdGraphicController>(), nullptr);  // a plain body

    // Between the two images: the skeleton's triangles come after the first and before the
    // second, all with the interface material (the normal blend keeps it as it is).
    engine::DrawList list;
    ui::UISystem::buildDrawList(list);
    const auto& commands = list.commands();
    ASSERT_GE(commands.size(), 3u);
    EXPECT_EQ(commands.front().material, nullptr);
    EXPECT_EQ(commands.back().material, nullptr);
    for (size_t i = 1; i + 1 < commands.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(commands[i].material, nullptr);
        EXPECT_EQ(commands[i].material->shader, SplatShaders::Graphic);
    }
    // The pointer passes through the figure to the image under it.
    before.get<ui::RectTransform>()->stretch();
    after.setActive(false);
    const glm::vec2 centre = figure.skeletonToScreen({0, 150});
    const auto hit = ui::UISystem::raycast(centre);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->gameObject.lock(), &before);
}

TEST_F(GraphicFigure, MysticIdShowsOnTheFirstFrameAndFollowsTheWorldMirroring) {
    ui::SkeletonGraphic& figure = spawn("123", MysticGenes);
    auto* mystic = figure.gameObject().get<MysticIdGraphicController>();
    ASSERT_NE(mystic, nullptr);
    EXPECT_EQ(mystic->bodyClass, "beast");
    EXPECT_EQ(mystic->bodyId, "  123");
    // Each digit slot upright and mirrored: "  123" fills d, c, b, or c, d, e in mirror drawings.
    struct Slot {
        const char* name;
        const char* upright;
        const char* mirrored;
    };
    const Slot slots[] = {{"body-id-a", "", ""},
                          {"body-id-b", "body-id-03-beast", ""},
                          {"body-id-c", "body-id-02-beast", "body-id-01-beast-flipx"},
                          {"body-id-d", "body-id-01-beast", "body-id-02-beast-flipx"},
                          {"body-id-e", "", "body-id-03-beast-flipx"},
                          {"body-id-f", "", ""}};
    step(1);
    for (const Slot& slot : slots) EXPECT_EQ(attachmentOf(figure, slot.name), slot.upright) << slot.name;
    EXPECT_EQ(attachmentOf(figure, "body-class"), "body-class-beast");
    // The canvas turned to face the other way: the world scale, not the own, decides, on the
    // next frame.
    canvas->transform().setLocalScale({-1, 1, 1});
    step(1);
    EXPECT_TRUE(mystic->isFlipped);
    for (const Slot& slot : slots) EXPECT_EQ(attachmentOf(figure, slot.name), slot.mirrored) << slot.name;
}

TEST_F(GraphicFigure, AccessoriesAreOwnCopiesUnderTheControllerOnTheirBonesInTypeOrder) {
    ui::SkeletonGraphic& figure = spawn("7", PlainGenes);
    auto& other = ui::createChild(figure.gameObject(), "Other");
    auto& accessories = figure.gameObject().add<AccessoryGraphicController>();
    accessories.Init(1.f);
    EXPECT_EQ(accessories.skeletonGraphic.lock(), &figure);

    // Name cases: what Equip and Load make of a name.
    struct Case {
        const char* name;
        MorbleAccessoryType type;
        bool loads;
    };
    const Case cases[] = {{"hip", MorbleAccessoryType::Hip, false},  // no digit: no type
                          {"hip01", MorbleAccessoryType::Hip, true},
                          {"HIP01", MorbleAccessoryType::Hip, false},  // the type in any case, the folder as named
                          {"hip01/../hip01", MorbleAccessoryType::Hip, false},
                          {"hip01\\x", MorbleAccessoryType::Hip, false},
                          {"cheek01", MorbleAccessoryType::Cheek, false}};  // the body has no cheek marker
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        accessories.Unload(c.type);
        accessories.Equip(c.name);
        EXPECT_EQ(accessories.Has(c.type), c.loads);
    }
    accessories.Load(MorbleAccessoryType::Hip, "  ");  // a blank name takes the hip off
    EXPECT_FALSE(accessories.Has(MorbleAccessoryType::Hip));
    accessories.Load(MorbleAccessoryType::Hip, "../hip01");
    EXPECT_FALSE(accessories.Has(MorbleAccessoryType::Hip));

    accessories.Unload(MorbleAccessoryType::Hip);
    accessories.Equip("neck01");
    accessories.Equip("hip01");
    engine::GameObject* hip = accessories.Find(MorbleAccessoryType::Hip);
    engine::GameObject* neck = accessories.Find(MorbleAccessoryType::Neck);
    ASSERT_NE(hip, nullptr);
    ASSERT_NE(neck, nullptr);
    EXPECT_EQ(hip->name(), "Hip-hip01");
    EXPECT_EQ(hip->parent(), &figure.gameObject());
    // Hip before Neck whatever the loading order, both before the object's own child.
    EXPECT_EQ(hip->siblingIndex(), 0);
    EXPECT_EQ(neck->siblingIndex(), 1);
    EXPECT_GT(other.siblingIndex(), 1);
    // Each load its own skeleton data, pinned by an interface follower to the marker bone.
    auto* hipGraphic = hip->get<ui::SkeletonGraphic>();
    ASSERT_NE(hipGraphic, nullptr);
    EXPECT_FALSE(hipGraphic->raycastTarget());
    const auto firstData = hipGraphic->skeletonDataAsset->skeletonData();
    accessories.Load(MorbleAccessoryType::Hip, "hip01");
    hip = accessories.Find(MorbleAccessoryType::Hip);
    ASSERT_NE(hip, nullptr);
    EXPECT_NE(hip->get<ui::SkeletonGraphic>()->skeletonDataAsset->skeletonData(), firstData);
    EXPECT_EQ(hip->siblingIndex(), 0);
    auto* follower = hip->get<ui::BoneFollowerGraphic>();
    ASSERT_NE(follower, nullptr);
    EXPECT_EQ(follower->boneName, "@body-hip");
    figure.state()->setAnimation(0, "action/move-forward", true);
    for (int frame = 0; frame < 5; ++frame) {
        step(1);
        SCOPED_TRACE(frame);
        const sk::Bone* bone = figure.skeleton()->findBone("@body-hip");
        ASSERT_NE(bone, nullptr);
        const glm::vec2 want = figure.skeletonToScreen({bone->worldX, bone->worldY});
        const glm::vec2 at = hip->get<ui::RectTransform>()->screenPosition();
        EXPECT_NEAR(at.x, want.x, 0.01f);
        EXPECT_NEAR(at.y, want.y, 0.01f);
    }
    // The shipped "_Material" names the interface shader over the page's samplers.
    const auto& material = hip->get<ui::SkeletonGraphic>()->material();
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->shader, SplatShaders::Graphic);
    EXPECT_NE(material->texture("_MainTex"), nullptr);

    // The combo equips nothing: it only takes the accessories off.
    accessories.EquipFromCombo({{"accessory-neck", "neck01"}, {"body-neck", "neck01"}, {"body-hip", "hip01"}});
    EXPECT_FALSE(accessories.Has(MorbleAccessoryType::Neck));
    EXPECT_FALSE(accessories.Has(MorbleAccessoryType::Hip));
    step(1);
    EXPECT_EQ(figure.gameObject().find("Hip-hip01"), nullptr);
    EXPECT_EQ(figure.gameObject().find("Neck-neck01"), nullptr);
}

TEST(AccessoryGraphicMaterial, TheResourceNamesARegisteredShaderOverThePageSamplers) {
    SplatShaders::registerAll();
    auto page = std::make_shared<engine::DrawMaterial>();
    page->shader = SplatShaders::Default;
    page->setTexture("_MainTex", engine::Texture::white());
    struct Case {
        const char* json;
        const char* shader;  // null: no material
    };
    const Case cases[] = {{R"({"shader": "Custom/Texture Splatting Graphic Palette"})", "Custom/Texture Splatting Graphic Palette"},
                          {R"({"shader": "Custom/Texture Splatting Palette"})", "Custom/Texture Splatting Palette"},
                          {R"({"shader": "No Such Shader"})", nullptr},
                          {R"({"shader": 3})", nullptr},
                          {R"({})", nullptr},
                          {R"(["shader"])", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const auto material = AccessoryGraphicController::MaterialFromJson(nlohmann::json::parse(c.json), page);
        if (!c.shader) {
            EXPECT_EQ(material, nullptr);
            continue;
        }
        ASSERT_NE(material, nullptr);
        EXPECT_EQ(material->shader, c.shader);
        EXPECT_EQ(material->texture("_MainTex"), page->texture("_MainTex"));
    }
    EXPECT_EQ(AccessoryGraphicController::MaterialPath(MorbleAccessoryType::Neck, "neck01"), "accessory/neck/neck01/neck01_Material");
    EXPECT_EQ(AccessoryGraphicController::MaterialPath(MorbleAccessoryType::Neck, "../neck01"), "");
}

TEST_F(GraphicFigure, MixTracksChangeOnlyWhenIdlingChangesAndClearAtOnce) {
    ui::SkeletonGraphic& figure = spawn("9", PlainGenes);
    auto& blend = figure.gameObject().add<AutoBlendAnimGraphicController>();
    step(1);
    // The shipped samples mix the ear (track 3) and the tail (track 6) while idling.
    const int mixed[] = {3, 6};
    const int bare[] = {1, 2, 4, 5, 7};
    auto state = [&] { return figure.state(); };
    struct Case {
        const char* animation;
        bool mixing;       // tracks 3 and 6 play their idle mixes afterwards
        bool sameEntries;  // and the very entries they played before (nothing queued again)
    };
    const Case cases[] = {{"action/move-forward", false, false},  // not idling, as at the start: nothing
                          {"action/idle/normal", true, false},
                          {"action/idle/normal", true, true},     // still idling: nothing queued again
                          {"action/idle/random-01", false, false},
                          {"action/idle/normal", true, false}};
    std::vector<std::shared_ptr<sk::TrackEntry>> last(8);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.animation);
        ASSERT_NE(state()->setAnimation(0, c.animation, true), nullptr);
        step(1);
        EXPECT_EQ(blend.isIdle, std::string(c.animation) == "action/idle/normal");
        for (int track : mixed) {
            SCOPED_TRACE(track);
            const auto current = state()->current(track);
            if (!c.mixing) {
                EXPECT_EQ(current, nullptr);  // cleared at once, not mixed out
                continue;
            }
            ASSERT_NE(current, nullptr);
            EXPECT_EQ(current->animationName(), AutoBlendAnimController::IdleMixName(track - 1));
            if (c.sameEntries) {
                EXPECT_EQ(current, last[static_cast<size_t>(track)]);
            }
            last[static_cast<size_t>(track)] = current;
        }
        for (int track : bare) EXPECT_EQ(state()->current(track), nullptr) << track;
    }
    // Played past the mix's length, the track still holds its one looping entry.
    runFor(state()->current(3)->duration() * 1.5);
    EXPECT_EQ(state()->current(3), last[3]);
    // Starts on other tracks do not count.
    state()->setAnimation(2, "action/idle/random-01", false);
    step(1);
    EXPECT_TRUE(blend.isIdle);
    EXPECT_EQ(state()->current(3), last[3]);
}
