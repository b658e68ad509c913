// The 2D skeletal runtime: atlas text, bone transforms and IK, timelines and curves, the
// animation state's tracks and drawing (clipping, blend modes, raw slot colours).
#include <gtest/gtest.h>

#include <cmath>

#include "engine/skeleton2d/AnimationState.h"
#include "engine/skeleton2d/Atlas.h"
#include "engine/skeleton2d/Skeleton.h"
#include "engine/skeleton2d/SkeletonRenderer.h"

using namespace engine::skeleton2d;

namespace {

// The name goes to the texture, and Atlas::read pairs by it: a texture called "page-a" belongs to
// the page "page-a.png".
std::shared_ptr<engine::DrawMaterial> pageMaterial(const std::string& name, int w, int h) {
    auto material = std::make_shared<engine::DrawMaterial>();
    material->shader = "test-shader";
    material->setTexture("_MainTex", engine::Texture::create(engine::Image(w, h), name));
    return material;
}

// Covers both ways to place a region, one bounds line or separate xy and size lines, and a blank
// line before the second page. "wide" runs past its page on purpose: 4 + 40 is more than 32.
const char* kAtlas =
    "page-a.png\nsize: 64,32\nfilter: Linear,Linear\nsquare\n  bounds: 0,0,16,16\nturned\n  bounds: 16,0,8,16\n"
    "  rotate: true\n\npage-b.png\nsize: 32,32\nwide\n  xy: 4, 4\n  size: 40, 8\n";

// A chain of three bones, root, arm and hand, with each parent before its child and -1 for no
// parent. After the parent index and a zero come x, y, the rotation in degrees and the two scales.
std::shared_ptr<SkeletonData> twoBones() {
    auto data = std::make_shared<SkeletonData>();
    data->bones.push_back({0, "root", -1, 0, 0, 0, 0, 1, 1, 0, 0, TransformMode::Normal, false});
    data->bones.push_back({1, "arm", 0, 0, 10, 5, 90, 1, 1, 0, 0, TransformMode::Normal, false});
    data->bones.push_back({2, "hand", 1, 0, 10, 0, 0, 2, 2, 0, 0, TransformMode::Normal, false});
    return data;
}

}  // namespace

TEST(SkeletonAtlas, ReadsPagesRegionsAndPairsMaterialsByName) {
    auto a = pageMaterial("page-a", 64, 32);
    auto b = pageMaterial("page-b", 32, 32);
    // The materials are passed in the opposite order to the pages, so pairing by position would
    // fail the checks below.
    const auto atlas = Atlas::read(kAtlas, {b, a});
    ASSERT_EQ(atlas->pages().size(), 2u);
    EXPECT_EQ(atlas->pages()[0].name, "page-a");
    EXPECT_EQ(atlas->pages()[0].material, a);
    EXPECT_EQ(atlas->pages()[1].material, b);
    const AtlasRegion* square = atlas->findRegion("square");
    ASSERT_NE(square, nullptr);
    // Texture coordinates are shares of the page size: 16 of 64 across is 0.25, and 16 of 32 down
    // is 0.5.
    EXPECT_FLOAT_EQ(square->u2, 0.25f);
    EXPECT_FLOAT_EQ(square->v2, 0.5f);
    EXPECT_TRUE(atlas->findRegion("turned")->rotated);
    // A region larger than its page is clamped to it.
    const AtlasRegion* wide = atlas->findRegion("wide");
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide->page, 1);
    // The region starts at x 4 on a page 32 wide, which leaves 28 of the 40 asked for.
    EXPECT_EQ(wide->width, 28);
    EXPECT_EQ(atlas->findRegion("missing"), nullptr);
}

TEST(SkeletonAtlas, MalformedTextNeverThrows) {
    // In turn: no text, blank lines alone, a page without a size, a region before any page, and
    // numbers that are negative, not numeric, too large for 32 bits or missing. No materials are
    // passed, so pages without one must be accepted too.
    for (const char* text : {"", "\n\n", "x.png", "region-before-page\n bounds: 1,2,3,4\n", "p.png\nsize: -5,abc\nr\n bounds: 9999999999,1\n"}) {
        SCOPED_TRACE(text);
        EXPECT_NO_THROW(Atlas::read(text));
    }
}

TEST(SkeletonPose, ChildrenFollowParentsAndMirroring) {
    auto data = twoBones();
    Skeleton skeleton(data);
    skeleton.updateWorldTransform();
    const Bone& hand = skeleton.bones()[2];
    // arm at (10, 5) turned 90 degrees: the hand's (10, 0) points up.
    EXPECT_NEAR(hand.worldX, 10, 1e-4);
    // The arm's quarter turn makes (10, 0) into (0, 10); added to the arm's (10, 5) that gives
    // (10, 15).
    EXPECT_NEAR(hand.worldY, 15, 1e-4);
    EXPECT_NEAR(hand.a * hand.a + hand.c * hand.c, 4, 1e-4);  // scaled 2
    // Setting the flip moves nothing by itself; the bones take it up at the next
    // updateWorldTransform.
    skeleton.scaleX = -1;
    skeleton.updateWorldTransform();
    EXPECT_NEAR(skeleton.bones()[2].worldX, -10, 1e-4);
}

TEST(SkeletonPose, TransformModesDropWhatTheyName) {
    auto data = twoBones();
    data->bones[2].transformMode = TransformMode::OnlyTranslation;
    // Gives the hand a parent scale to inherit: in Normal mode its 2 would become 6 along this
    // axis.
    data->bones[1].scaleX = 3;
    Skeleton skeleton(data);
    skeleton.updateWorldTransform();
    const Bone& hand = skeleton.bones()[2];
    EXPECT_NEAR(hand.a, 2, 1e-4);  // its own scale only, no parent rotation or scale
    EXPECT_NEAR(hand.c, 0, 1e-4);
    data->bones[2].transformMode = TransformMode::NoScale;
    // A second skeleton is built from the changed data, so nothing from the first pose carries
    // over.
    Skeleton other(data);
    other.updateWorldTransform();
    // The length is measured because this mode still lets the parent's rotation through, so the
    // hand may point another way.
    EXPECT_NEAR(std::hypot(other.bones()[2].a, other.bones()[2].c), 2, 1e-3);  // the parent's 3 is gone
}

TEST(SkeletonPose, OneBoneIkAimsAtItsTarget) {
    auto data = twoBones();
    // Same height as the arm at (10, 5) but 30 units to its left, so the aim is exactly half a
    // turn from the x axis.
    data->bones.push_back({3, "target", 0, 0, -20, 5, 0, 1, 1, 0, 0, TransformMode::Normal, false});
    IkConstraintData ik;
    ik.name = "aim";
    ik.bones = {1};
    ik.target = 3;
    data->ikConstraints.push_back(ik);
    // An empty text means that validate found nothing wrong. It runs first because the constraint
    // refers to its bones by index.
    ASSERT_EQ(data->validate(), "");
    Skeleton skeleton(data);
    skeleton.updateWorldTransform();
    // The angle is compared without its sign, since 180 and -180 are the same direction.
    const Bone& arm = skeleton.bones()[1];
    // The target is straight to the left of the arm.
    EXPECT_NEAR(std::abs(arm.worldRotationX()), 180, 1e-3);
    // The hand sits 10 along an arm that starts at x 10 and now points left: 10 - 10 = 0.
    EXPECT_NEAR(skeleton.bones()[2].worldX, 0, 1e-3);  // the hand followed
}

TEST(SkeletonCurves, LinearSteppedAndBezier) {
    Curve linear;
    EXPECT_FLOAT_EQ(linear.at(0.3f), 0.3f);
    Curve stepped;
    stepped.kind = Curve::Kind::Stepped;
    // A stepped curve holds the first frame's value until the next frame is reached, so even 0.9
    // of the way gives 0.
    EXPECT_FLOAT_EQ(stepped.at(0.9f), 0.f);
    Curve ease;
    ease.kind = Curve::Kind::Bezier;
    ease.cx1 = 0.25f;
    ease.cy1 = 0;
    ease.cx2 = 1;
    ease.cy2 = 1;
    // These control points keep the curve under the straight line: at parameter t its y is its x
    // less 0.75 * t * (1 - t)^2. Half of the time therefore gives less than half of the change.
    EXPECT_LT(ease.at(0.5f), 0.5f);
    EXPECT_NEAR(ease.at(1.f), 1.f, 1e-3);
}

TEST(SkeletonTimelines, DrawOrderRefusesWhatIsNoPermutation) {
    DrawOrderTimeline timeline(3);
    EXPECT_TRUE(timeline.addFrame(0, {2, 0, 1}));
    // An empty order is accepted although it names none of the three slots.
    EXPECT_TRUE(timeline.addFrame(1, {}));
    // Refused in turn for a slot named twice, an index out of range and a list that is too short.
    // Any of these would draw a slot twice, miss one or read past the slots.
    EXPECT_FALSE(timeline.addFrame(2, {0, 0, 1}));
    EXPECT_FALSE(timeline.addFrame(2, {0, 1, 7}));
    EXPECT_FALSE(timeline.addFrame(2, {0, 1}));
}

TEST(SkeletonAnimationState, TracksQueueMixOutAndAnnounceStarts) {
    auto data = twoBones();
    std::vector<std::unique_ptr<Timeline>> timelines;
    auto rotate = std::make_unique<BoneTimeline>(BoneTimeline::Property::Rotate, 1);
    rotate->addFrame(0, 0, 0, {});
    // The keyed angle is added to the bone's setup rotation, so at one second the arm stands at 90
    // + 90.
    rotate->addFrame(1, 90, 0, {});
    timelines.push_back(std::move(rotate));
    data->animations.push_back(std::make_shared<Animation>("turn", std::move(timelines)));
    data->animations.push_back(std::make_shared<Animation>("still", std::vector<std::unique_ptr<Timeline>>{}));
    Skeleton skeleton(data);
    AnimationState state(data);
    std::vector<std::string> starts;
    state.onStart = [&](TrackEntry& e) { starts.push_back(std::to_string(e.trackIndex) + ":" + e.animationName()); };
    ASSERT_NE(state.setAnimation(0, "turn", false), nullptr);
    // These tracks are empty, so what is queued on them has nothing to wait for and starts as
    // well.
    for (int track = 1; track <= 8; ++track) ASSERT_NE(state.addAnimation(track, "still", true, 0), nullptr);
    EXPECT_EQ(state.setAnimation(0, "no-such", false), nullptr);
    EXPECT_EQ(state.setAnimation(AnimationState::MaxTracks, "turn", false), nullptr);
    state.update(0.5f);
    state.apply(skeleton);
    EXPECT_NEAR(skeleton.bones()[1].rotation, 135, 1e-3);  // setup 90 + half of 90
    // One start on track 0 and eight on tracks 1 to 8. The two refused calls announce nothing.
    EXPECT_EQ(starts.size(), 9u);
    // Tracks 0 to 8 are in use, so the refused call with too high an index did not make the list
    // grow.
    EXPECT_EQ(state.trackCount(), 9);
    state.addAnimation(0, "still", true, 0);
    // 0.5 + 0.6 = 1.1 seconds, just past the end of the animation, which is what a delay of 0
    // waits for.
    state.update(0.6f);  // "turn" ends at 1 s: the queued entry starts
    EXPECT_EQ(state.current(0)->animationName(), "still");
    // Mixes out over 0.1 seconds; the 0.2 that follow are enough for the track to become free.
    state.setEmptyAnimation(3, 0.1f);
    state.update(0.2f);
    EXPECT_EQ(state.current(3), nullptr);
    state.clearTrack(8);
    EXPECT_EQ(state.current(8), nullptr);
}

TEST(SkeletonDrawing, RegionsCarryTheRawSlotColourAndBlendMaterial) {
    auto page = pageMaterial("page-a", 64, 32);
    auto atlas = Atlas::read(kAtlas, {page});
    auto data = twoBones();
    data->slots.push_back({0, "glow", 1, Color{12 / 255.f, 2 / 255.f, 1, 0.5f}, "sq", engine::DrawBlend::Additive});
    auto region = std::make_shared<RegionAttachment>("sq");
    region->region = atlas->findRegion("square");
    // findRegion gives a plain pointer into the atlas, so the attachment holds the atlas too and
    // keeps it alive.
    region->atlas = atlas;
    region->width = 4;
    region->height = 4;
    // Comes after the region and the size are set, because the corner offsets are worked out from
    // them.
    region->updateOffset();
    data->defaultSkin = std::make_shared<Skin>("default");
    data->defaultSkin->setAttachment(0, "sq", region);
    data->skins.push_back(data->defaultSkin);
    ASSERT_EQ(data->validate(), "");
    Skeleton skeleton(data);
    skeleton.updateWorldTransform();
    engine::DrawList list;
    SkeletonRenderer renderer;
    // One quad is two triangles, drawn with a single command.
    EXPECT_EQ(renderer.draw(skeleton, list, {100, 100, 2}), 2u);
    ASSERT_EQ(list.commands().size(), 1u);
    // The page material was made without setting a blend, so this one comes from the slot while
    // the shader is still the page's.
    EXPECT_EQ(list.commands()[0].material->blend, engine::DrawBlend::Additive);
    EXPECT_EQ(list.commands()[0].material->shader, "test-shader");
    // The colour is not multiplied by the slot's alpha of 0.5, which would have made 6 of the 12.
    // The alpha itself is 127.5, rounded up to 128.
    EXPECT_EQ(list.vertices()[0].color.r, 12);
    EXPECT_EQ(list.vertices()[0].color.g, 2);
    EXPECT_EQ(list.vertices()[0].color.a, 128);
    // The arm sits at (10, 5), drawn 2 pixels a unit with y down from (100, 100).
    float cx = 0, cy = 0;
    // The mean of the quad's four corners is its centre, whatever order they are listed in.
    for (const auto& v : list.vertices()) {
        cx += v.x / 4;
        cy += v.y / 4;
    }
    // 100 + 10 * 2 across; 100 - 5 * 2 down, as y is turned over.
    EXPECT_NEAR(cx, 120, 1e-3);
    EXPECT_NEAR(cy, 90, 1e-3);
}

TEST(SkeletonDrawing, ClippingCutsGeometryUntilItsEndSlot) {
    auto atlas = Atlas::read(kAtlas, {pageMaterial("page-a", 64, 32)});
    auto data = std::make_shared<SkeletonData>();
    data->bones.push_back({0, "root", -1, 0, 0, 0, 0, 1, 1, 0, 0, TransformMode::Normal, false});
    data->slots.push_back({0, "clip", 0, {}, "clip", engine::DrawBlend::Normal});
    data->slots.push_back({1, "inside", 0, {}, "sq", engine::DrawBlend::Normal});
    data->slots.push_back({2, "after", 0, {}, "sq", engine::DrawBlend::Normal});
    auto clip = std::make_shared<ClippingAttachment>("clip");
    clip->vertices = {0, 0, 0, 10, 10, 10, 10, 0};  // a square over the region's top right quarter
    clip->worldVerticesLength = 8;
    // The end slot itself is still clipped, so "inside" is cut and "after" is not.
    clip->endSlot = 1;
    auto region = std::make_shared<RegionAttachment>("sq");
    region->region = atlas->findRegion("square");
    region->atlas = atlas;
    // Centred on the bone, the region spans -10 to 10 both ways. Slots 1 and 2 share it, so any
    // difference between them comes from the clip.
    region->width = 20;
    region->height = 20;
    region->updateOffset();
    data->defaultSkin = std::make_shared<Skin>("default");
    data->defaultSkin->setAttachment(0, "clip", clip);
    data->defaultSkin->setAttachment(1, "sq", region);
    data->defaultSkin->setAttachment(2, "sq", region);
    ASSERT_EQ(data->validate(), "");
    Skeleton skeleton(data);
    skeleton.updateWorldTransform();
    engine::DrawList list;
    // Drawn at the origin at scale 1 with y turned over, the clip's 0 to 10 in y becomes -10 to 0;
    // this is why the largest y is compared with 0.
    SkeletonRenderer().draw(skeleton, list, {0, 0, 1});
    float minX = 1e9f, maxY = -1e9f;
    size_t clippedVertices = 0;
    const auto& indices = list.indices();
    // The last six indices are the two triangles of the unclipped quad. All before them belong to
    // the clipped slot, however many triangles the cutting made.
    const size_t firstUnclipped = list.indices().size() - 6;
    for (size_t i = 0; i < firstUnclipped; ++i) {
        const auto& v = list.vertices()[indices[i]];
        minX = std::min(minX, v.x);
        maxY = std::max(maxY, v.y);
        ++clippedVertices;
    }
    EXPECT_GT(clippedVertices, 0u);
    EXPECT_NEAR(minX, 0, 1e-3);   // nothing left of the clip square
    EXPECT_NEAR(maxY, 0, 1e-3);   // nothing below its bottom (y up in the skeleton)
    // The slot after the end slot is whole again: -10 .. 10.
    float afterMin = 1e9f;
    for (size_t i = firstUnclipped; i < indices.size(); ++i) afterMin = std::min(afterMin, list.vertices()[indices[i]].x);
    EXPECT_NEAR(afterMin, -10, 1e-3);
}

TEST(SkeletonData, ValidateFindsBrokenIndices) {
    auto data = twoBones();
    auto mesh = std::make_shared<MeshAttachment>("m");
    // For each vertex this lists how many bones weigh on it and then their indices: here one bone,
    // number 7. The vertices hold x, y and the weight for that bone.
    mesh->bones = {1, 7};  // bone 7 does not exist
    mesh->vertices = {0, 0, 1};
    mesh->worldVerticesLength = 2;
    mesh->uvs = {0, 0};
    data->slots.push_back({0, "s", 0, {}, "m", engine::DrawBlend::Normal});
    data->defaultSkin = std::make_shared<Skin>("default");
    data->defaultSkin->setAttachment(0, "m", mesh);
    data->skins.push_back(data->defaultSkin);
    EXPECT_NE(data->validate().find("weighted bone index"), std::string::npos);
    mesh->bones = {1, 2};
    EXPECT_EQ(data->validate(), "");
    // The mesh has a single vertex, so 0 is the one index a triangle may use.
    mesh->triangles = {0, 0, 3};
    EXPECT_NE(data->validate().find("triangle"), std::string::npos);
    // A lookup never inserts.
    EXPECT_EQ(data->defaultSkin->attachment(0, "none"), nullptr);
    EXPECT_EQ(data->defaultSkin->attachments().size(), 1u);
}
