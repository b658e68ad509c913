// Mixed skeleton to the 2D runtime's skeleton data, and the builder's rules.
#include <gtest/gtest.h>

#include "engine/log/Log.h"
#include "engine/resources/Resources.h"
#include "mixer/mixer2d/engine/Mixer.h"
#include "mixer/mixer2d/engine/SkeletonMixed.h"
#include "mixer/mixer2d/samples/SampleJSONLoader.h"
#include "tests/support/Globals.h"
#include "tests/support/TempDir.h"

using namespace Halvane::MorbleMixer;
using namespace Halvane::MorbleMixer::Engine;
namespace sk = engine::skeleton2d;
using nlohmann::json;

namespace {

// One 64 by 64 page with a single region, sq. An attachment that looks up another name finds no
// region.
std::shared_ptr<const sk::Atlas> atlas() {
    return sk::Atlas::read("p.png\nsize: 64,64\nsq\n  bounds: 0,0,8,8\n");
}

// Builds the smallest skeleton the tests share: bones root and arm at indices 0 and 1, slots a, b
// and c at 0, 1 and 2. The expectations rely on these positions, so new entries belong at the end.
// Each call makes new bones, so a test can change its copy freely.
MixedSkeletonData skeleton() {
    MixedSkeletonData m;
    auto root = std::make_shared<SampleBoneData>();
    root->boneName = "root";
    auto arm = std::make_shared<SampleBoneData>();
    arm->boneName = "arm";
    arm->parent = "root";
    arm->length = 10;
    arm->x = 2;
    arm->y = 3;
    arm->rotation = 45;
    arm->scaleY = 0.5f;
    // Written in capitals on purpose: the transform name has to match whatever its case.
    arm->transform = "NOSCALE";
    m.bones = {root, arm};
    m.slots.push_back({"a", "arm", "ffffff80", "sq", "additive", 255, 2});
    m.slots.push_back({"b", "root", "", "", "", 0, 0});
    m.slots.push_back({"c", "root", "", "", "", 0, 0});
    // Creates an empty list, which is not the same as no list: a skeleton whose animations are
    // unset is refused.
    m.animations.emplace();
    return m;
}

std::shared_ptr<const SampleSkinAttachmentData> attachment(const json& j) { return SampleJSONLoader::LoadSampleSkinAttachmentData(j); }

}  // namespace

TEST(SkeletonMixed2D, BonesAndSlotsByTheMapping) {
    SkeletonMixed reader(std::vector<std::shared_ptr<const sk::Atlas>>{atlas()});
    // The scale must be set before the read. It doubles lengths and positions, so 10 becomes 20
    // and (2, 3) becomes (4, 6), but leaves rotation and bone scale alone.
    reader.Scale = 2;
    const MixedSkeletonData mixed = skeleton();
    const auto data = reader.ReadSkeletonData(&mixed, true);
    const sk::BoneData& arm = data->bones[1];
    EXPECT_EQ(arm.parent, 0);
    EXPECT_FLOAT_EQ(arm.length, 20);
    EXPECT_FLOAT_EQ(arm.x, 4);
    EXPECT_FLOAT_EQ(arm.y, 6);
    EXPECT_FLOAT_EQ(arm.rotation, 45);
    EXPECT_FLOAT_EQ(arm.scaleX, 1);
    EXPECT_FLOAT_EQ(arm.scaleY, 0.5f);
    EXPECT_EQ(arm.transformMode, sk::TransformMode::NoScale);
    const sk::SlotData& a = data->slots[0];
    EXPECT_FLOAT_EQ(a.color.r, 1);
    // The colour text has ff for green, so this 2 comes from the last number of slot a. Alpha is
    // still taken from the text, where 80 in hex is 128.
    EXPECT_FLOAT_EQ(a.color.g, 2 / 255.f);
    EXPECT_FLOAT_EQ(a.color.b, 1);
    EXPECT_FLOAT_EQ(a.color.a, 128 / 255.f);
    EXPECT_EQ(a.blendMode, engine::DrawBlend::Additive);
    // A slot without colour text ends up opaque, not transparent.
    EXPECT_FLOAT_EQ(data->slots[1].color.a, 1);
    EXPECT_TRUE(data->slots[1].attachmentName.empty());
}

TEST(SkeletonMixed2D, ReferencesThatDoNotResolveFailTheRead) {
    SkeletonMixed reader(std::vector<std::shared_ptr<const sk::Atlas>>{atlas()});
    EXPECT_THROW(reader.ReadSkeletonData(nullptr, false), std::invalid_argument);
    // The null pointer is given a type so that the constructor taking a loader is chosen, not the
    // one taking a list of atlases.
    EXPECT_THROW(SkeletonMixed(std::shared_ptr<AtlasAttachmentLoader>()), std::invalid_argument);
    const struct {
        const char* what;
        std::function<void(MixedSkeletonData&)> breakIt;
    } cases[] = {
        {"Parent bone not found: x", [](MixedSkeletonData& m) { std::const_pointer_cast<SampleBoneData>(m.bones[1])->parent = "x"; }},
        {"Slot bone not found: y", [](MixedSkeletonData& m) { m.slots[1].bone = "y"; }},
        {"Color hexidecimal length must be 8, recieved: ffffff", [](MixedSkeletonData& m) { m.slots[0].color = "ffffff"; }},
        {"Error reading animation: walk: Bone not found: leg",
         [](MixedSkeletonData& m) {
             // The message names the animation as well as the bone, so an error inside a timeline
             // can be traced to its animation.
             auto a = std::make_shared<SampleAnimationData>();
             a->bones.emplace();
             a->bones->emplace_back("leg", std::make_shared<SampleAnimationBoneData>());
             m.animations->emplace_back("walk", a);
         }},
        {"the mixed skeleton has no animations", [](MixedSkeletonData& m) { m.animations.reset(); }},
        // Draw-order offsets are bounds-checked: none may move a slot past the skeleton's end.
        {"Draw-order offset moves a slot out of the skeleton",
         [](MixedSkeletonData& m) {
             auto a = std::make_shared<SampleAnimationData>();
             // With three slots, no slot has a place seven further on.
             a->drawOrder = std::vector<SampleAnimationDrawOrderData>{{0, std::vector<SampleAnimationdrawOrderOffsetData>{{"b", 7}}}};
             m.animations->emplace_back("far", a);
         }},
        {"Error reading animation: back: Draw-order offsets",
         [](MixedSkeletonData& m) {
             auto a = std::make_shared<SampleAnimationData>();
             // Both names exist and both offsets are zero; what is wrong is that slot 2 is listed
             // before slot 0.
             a->drawOrder = std::vector<SampleAnimationDrawOrderData>{
                 {0, std::vector<SampleAnimationdrawOrderOffsetData>{{"c", 0}, {"a", 0}}}};
             m.animations->emplace_back("back", a);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case damages its own new skeleton, so one fault can't cause the next case's
        // failure.
        MixedSkeletonData m = skeleton();
        // The bone itself is not const, only the pointer to it is, so the first case may cast the
        // const away and write to it.
        m.bones[1] = std::make_shared<SampleBoneData>(*m.bones[1]);
        c.breakIt(m);
        try {
            reader.ReadSkeletonData(&m, false);
            // Without this a read that doesn't throw would pass unnoticed.
            ADD_FAILURE() << "no failure";
        } catch (const std::exception& e) {
            // Looks for the text anywhere in the message, since animation errors carry a prefix
            // with the animation's name.
            EXPECT_NE(std::string(e.what()).find(c.what), std::string::npos) << e.what();
        }
    }
}

TEST(SkeletonMixed2D, AttachmentsByType) {
    SkeletonMixed reader(std::vector<std::shared_ptr<const sk::Atlas>>{atlas()});
    MixedSkeletonData m = skeleton();
    MixedSkinData skin;
    skin.name = "default";
    // The mesh has as many vertex numbers as uv numbers, six each, so it is read as unweighted.
    // The weighted one has two uv numbers, hence one vertex, but nine vertex numbers: a bone count
    // of 2, then bone, x, y and weight for bones 0 and 1. The sq entry has no path and finds its
    // region by its own name.
    SampleAttachments a = {
        {"point", attachment({{"type", "point"}})},
        {"mesh", attachment({{"type", "MESH"}, {"path", "sq"}, {"uvs", {0, 0, 1, 0, 1, 1}}, {"vertices", {0, 0, 1, 0, 1, 1}},
                             {"triangles", {0, 1, 2}}})},
        {"weighted", attachment({{"type", "mesh"}, {"path", "sq"}, {"uvs", {0, 0}}, {"vertices", {2, 0, 1, 1, 0.5, 1, 3, 3, 0.5}}})},
        {"sq", attachment({{"x", 1}})},
        {"missing-region", attachment({{"path", "nothing"}})},
        {"odd", attachment({{"type", "spline"}})},
        {"clip", attachment({{"type", "clipping"}, {"end", "c"}, {"vertexCount", 3}, {"vertices", {0, 0, 1, 0, 1, 1}}})},
    };
    skin.attachments.emplace_back("a", a);
    // A skin entry for an absent slot only warns, whereas a slot with an absent bone fails the
    // whole read.
    skin.attachments.emplace_back("no-such-slot", SampleAttachments{{"sq", attachment(json::object())}});
    m.skins.push_back(skin);
    int warnings = 0;
    // Counts only warnings with this prefix, so other log lines don't disturb the total. The sink
    // refers to a local variable and is therefore removed straight after the read.
    const int id = engine::Log::addSink([&](const engine::LogEntry& e) {
        if (e.level == engine::LogLevel::Warning && e.text.find("Error reading attachment: ") != std::string::npos) ++warnings;
    });
    const auto data = reader.ReadSkeletonData(&m, true);
    engine::Log::removeSink(id);
    EXPECT_EQ(warnings, 3);  // the missing region, the unknown type, the missing slot
    ASSERT_TRUE(data->defaultSkin);
    // The point attachment is dropped without a warning, which is why the count above stays at
    // three.
    EXPECT_EQ(data->defaultSkin->attachment(0, "point"), nullptr);
    const auto* mesh = dynamic_cast<const sk::MeshAttachment*>(data->defaultSkin->attachment(0, "mesh"));
    ASSERT_NE(mesh, nullptr);
    EXPECT_TRUE(mesh->bones.empty());
    const auto* weighted = dynamic_cast<const sk::MeshAttachment*>(data->defaultSkin->attachment(0, "weighted"));
    ASSERT_NE(weighted, nullptr);
    // The bone list keeps the count in front of the indices: two bones, 0 and 1. The positions and
    // weights are not part of it.
    EXPECT_EQ(weighted->bones, (std::vector<int>{2, 0, 1}));
    const auto* clip = dynamic_cast<const sk::ClippingAttachment*>(data->defaultSkin->attachment(0, "clip"));
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->endSlot, 2);
}

TEST(SkeletonMixed2D, CurvesDrawOrderAndEvents) {
    SkeletonMixed reader(std::vector<std::shared_ptr<const sk::Atlas>>{atlas()});
    MixedSkeletonData m = skeleton();
    m.events.emplace_back("step", OrderedMap<SampleEventValueData>{});
    auto a = std::make_shared<SampleAnimationData>();
    a->drawOrder = std::vector<SampleAnimationDrawOrderData>{{0.5f, std::vector<SampleAnimationdrawOrderOffsetData>{{"a", 1}, {"b", 0}}}};
    a->events = std::vector<SampleAnimationEventData>{{0.25f, "step"}};
    a->bones.emplace();
    auto keys = std::make_shared<SampleAnimationBoneData>();
    SampleAnimationBoneRotateData k0, k1;
    k0.time = 0;
    k0.angle = 0;
    // A stepped key holds its value until the next key. At 0.75 the arm keeps its setup rotation
    // of 45 plus 0; a linear curve would give 45 + 67.5 = 112.5.
    k0.curve = "stepped";
    k1.time = 1;
    k1.angle = 90;
    keys->rotate = std::vector<SampleAnimationBoneRotateData>{k0, k1};
    a->bones->emplace_back("arm", keys);
    m.animations->emplace_back("go", a);
    const auto data = reader.ReadSkeletonData(&m, false);
    auto animation = data->findAnimation("go");
    ASSERT_NE(animation, nullptr);
    // The last key of any timeline sets the length: the rotation ends at 1, after the draw order
    // at 0.5 and the event at 0.25.
    EXPECT_FLOAT_EQ(animation->duration(), 1);
    sk::Skeleton s(data);
    std::vector<sk::Event> events;
    // Starting from -1 puts the event at 0.25 inside the elapsed span, and 0.75 is past the
    // draw-order key but before the second rotation key.
    animation->apply(s, -1, 0.75f, false, &events, 1);
    EXPECT_EQ(s.drawOrder(), (std::vector<int>{2, 0, 1}));  // C, A, B
    EXPECT_FLOAT_EQ(s.bones()[1].rotation, 45);               // stepped: held at the first key
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].data->name, "step");
}

TEST(Builder2D, GeneTextAndIdRules) {
    // Only a lower-case prefix is accepted here: "0X1" yields the default number, not 1.
    EXPECT_EQ(Morble2dBuilder::GenesFromText("0x1"), GeneNumber::fromHex("1"));
    EXPECT_EQ(Morble2dBuilder::GenesFromText("0X1"), GeneNumber{});
    // The padding is not a fixed width. An id of one character gets three blanks and is four long,
    // while five characters get one blank and are six long.
    const struct {
        const char* id;
        const char* padded;
    } ids[] = {{"", "   "}, {"1", "   1"}, {"123", "  123"}, {"12345", " 12345"}, {"123456", "123456"}};
    for (const auto& c : ids) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(Morble2dBuilder::PaddedId(c.id), c.padded);
    }
}

class Builder2DShipped : public testing_support::FreshGlobals {
protected:
    // The order matters: the globals are reset first, then the resource root is set, because Init
    // reads from it and throws if the resources are missing. The fixture only borrows the builder
    // and never deletes it.
    void SetUp() override {
        FreshGlobals::SetUp();
        engine::Resources::setRoot(testing_support::resourcesDir());
        Mixer::Init();
        builder = Mixer::Builder();
        ASSERT_NE(builder, nullptr);
    }
    Morble2dBuilder* builder = nullptr;
};

TEST_F(Builder2DShipped, MetaRewritesTheCombo) {
    const std::string zero(128, '0');
    // The zero genes already supply a body, so the plain "body" entry loses to it, while skin 2
    // turns it into body-summer. The neck accessory is added next to the body's own neck part.
    MorbleCombo meta = {{"body", "body-round"}, {"body.skin", "2"}, {"accessory-neck", "accessory-neck01"}, {"accessory-suit-off", ""}};
    auto result = builder->BuildSkeletonFromGene("7", zero, meta, 1, false);
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(result.adultCombo["body"], "body-summer");  // meta never replaces, body.skin does
    EXPECT_EQ(result.adultCombo["body-neck"], "body-neck01");
    EXPECT_EQ(result.adultCombo["accessory-neck"], "accessory-neck01");
    EXPECT_EQ(result.adultCombo["body-id"], "   7");
    // Zero and text that is not a number both count as no skin, so the body from the genes stays.
    for (const char* skin : {"0", "x"}) {
        SCOPED_TRACE(skin);
        auto unchanged = builder->BuildSkeletonFromGene("7", zero, {{"body.skin", skin}}, 1, false);
        EXPECT_EQ(unchanged.adultCombo["body"], "body-normal");
    }
}

TEST(Mixer2D, AFailedInitLeavesNoHalfMixerAndCanBeRetried) {
    // The mixer is global and this test has no fixture, so it clears whatever an earlier test left
    // behind.
    Mixer::Reset();
    testing_support::TempDir empty;
    engine::Resources::setRoot(empty.path());
    EXPECT_THROW(Mixer::Init(), std::runtime_error);
    EXPECT_FALSE(Mixer::initialized());
    int warnings = 0;
    // The comparison adds 1 for each matching entry, so the total shows that a single Builder call
    // warns once.
    const int id = engine::Log::addSink([&](const engine::LogEntry& e) { warnings += e.text.find("Mixer is not initialzed") != std::string::npos; });
    EXPECT_EQ(Mixer::Builder(), nullptr);
    engine::Log::removeSink(id);
    EXPECT_EQ(warnings, 1);
    engine::skeleton2d::SkeletonAnimation animation;
    // Spawning without a mixer throws, unlike Builder, which warns and returns null.
    EXPECT_THROW(Mixer::SpawnSkeletonAnimation(animation, "1", "", 1), std::logic_error);
    // The root must point at real resources again before the retry, which shows that the failed
    // Init left nothing in its way.
    engine::Resources::setRoot(testing_support::resourcesDir());
    EXPECT_NO_THROW(Mixer::Init());
    EXPECT_NE(Mixer::Builder(), nullptr);
    // Leaves no mixer behind for later tests.
    Mixer::Reset();
}
