/*
 * Covers skeletal animation from the bottom up: joints and their matrices, sampling of single
 * channels, clips bound to a skeleton, blending of poses, and the graph that ties these together.
 * A clip is bound first, which maps each channel to a joint index, and is then sampled into a pose
 * that already holds the rest values. In the graph, clips feed mixers, advance() moves their times
 * and evaluate() produces the blended pose. Most tests move one joint along x, so the expected
 * numbers can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <stdexcept>

#include "engine/log/Log.h"
#include "engine/mesh/AnimationClip.h"
#include "engine/mesh/AnimationGraph.h"
#include "engine/mesh/Skeleton.h"

using namespace engine;

namespace {

constexpr float Eps = 1e-4f;

void expectNear(const glm::vec3& a, const glm::vec3& b) {
    EXPECT_NEAR(a.x, b.x, Eps);
    EXPECT_NEAR(a.y, b.y, Eps);
    EXPECT_NEAR(a.z, b.z, Eps);
}

// Two keys, at 0 and at the given second. Keys are stored as vec4 for every path, and a
// translation leaves w at 0.
AnimationChannel moveX(std::string joint, float from, float to, float seconds) {
    return AnimationChannel{std::move(joint), AnimationPath::Translation, AnimationInterpolation::Linear,
                            {0.f, seconds}, {{from, 0, 0, 0}, {to, 0, 0, 0}}};
}

std::shared_ptr<AnimationClip> clipMovingX(float from, float to, float seconds, std::string joint = "Hip") {
    auto clip = std::make_shared<AnimationClip>("move");
    clip->addChannel(moveX(std::move(joint), from, to, seconds));
    return clip;
}

// The hip is joint 0 at a height of 1 and the head is joint 1, half a unit above it; tests below
// rely on these indices.
Skeleton twoJoints() {
    Skeleton s;
    const int hip = s.addJoint("Hip", -1, JointPose{{0, 1, 0}});
    s.addJoint("Head", hip, JointPose{{0, 0.5f, 0}});
    return s;
}

}  // namespace

TEST(Skeleton, JointsNeedExistingParentsAndChainTheirMatrices) {
    Skeleton s = twoJoints();
    // A parent must have been added before its child, and joint 5 does not exist.
    EXPECT_THROW(s.addJoint("Loose", 5), std::invalid_argument);
    EXPECT_EQ(s.findJoint("Head"), 1);
    EXPECT_EQ(s.findJoint("Tail"), -1);

    Pose pose = s.restPose();
    // A quarter turn about z takes the head's offset (0, 0.5, 0) to (-0.5, 0, 0). Adding the hip's
    // (0, 1, 0) gives (-0.5, 1, 0), found in the last column of the head's matrix.
    pose.joints[0].rotation = glm::angleAxis(glm::radians(90.f), glm::vec3(0, 0, 1));
    std::vector<glm::mat4> model;
    s.modelMatrices(pose, model);
    expectNear(glm::vec3(model[1][3]), {-0.5f, 1.f, 0.f});  // the head swings with the hip

    const Skeleton copy = s;
    // A copy has the same joints but an id of its own, so equal ids mean the same skeleton object.
    EXPECT_NE(copy.id(), s.id());
}

TEST(AnimationClip, SamplesStepLinearAndCubicKeys) {
    AnimationChannel step{"Hip", AnimationPath::Scale, AnimationInterpolation::Step, {0, 1}, {{1, 1, 1, 0}, {2, 2, 2, 0}}};
    // A step key holds its value right up to the next key's time and changes exactly there.
    EXPECT_EQ(glm::vec3(AnimationClip::sampleChannel(step, 0.99f)), glm::vec3(1.f));
    EXPECT_EQ(glm::vec3(AnimationClip::sampleChannel(step, 1.f)), glm::vec3(2.f));

    const AnimationChannel lin = moveX("Hip", 0, 4, 2);
    // A quarter of the way through a move from 0 to 4 in 2 s.
    EXPECT_FLOAT_EQ(AnimationClip::sampleChannel(lin, 0.5f).x, 1.f);
    EXPECT_FLOAT_EQ(AnimationClip::sampleChannel(lin, -3.f).x, 0.f);  // clamped before the first key
    EXPECT_FLOAT_EQ(AnimationClip::sampleChannel(lin, 9.f).x, 4.f);   // and after the last

    // Cubic keys (in, value, out): flat tangents ease in and out, passing the midpoint at t=0.5.
    AnimationChannel cubic{"Hip", AnimationPath::Translation, AnimationInterpolation::CubicSpline, {0, 1},
                           {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {2, 0, 0, 0}, {0, 0, 0, 0}}};
    // Each key takes three values, so two keys need six. With flat tangents the curve is 2 * (3t²
    // - 2t³): 1 at t = 0.5, and 2 * (0.1875 - 0.03125) = 0.3125 at t = 0.25.
    EXPECT_NEAR(AnimationClip::sampleChannel(cubic, 0.5f).x, 1.f, Eps);
    EXPECT_NEAR(AnimationClip::sampleChannel(cubic, 0.25f).x, 2.f * (3 * 0.0625f - 2 * 0.015625f), Eps);

    const glm::quat q0(1, 0, 0, 0), q1 = glm::angleAxis(glm::radians(90.f), glm::vec3(0, 1, 0));
    // Keys hold x, y, z, w while the glm::quat constructor takes w first, hence the reordering
    // here and in the check below.
    AnimationChannel rot{"Hip", AnimationPath::Rotation, AnimationInterpolation::Linear, {0, 1},
                         {{q0.x, q0.y, q0.z, q0.w}, {q1.x, q1.y, q1.z, q1.w}}};
    const glm::vec4 half = AnimationClip::sampleChannel(rot, 0.5f);
    const glm::quat expected = glm::angleAxis(glm::radians(45.f), glm::vec3(0, 1, 0));
    // A quaternion and its negative are the same rotation, so only the size of the dot product
    // counts.
    EXPECT_NEAR(std::abs(glm::dot(glm::quat(half.w, half.x, half.y, half.z), expected)), 1.f, Eps);
}

TEST(AnimationClip, RefusesMalformedChannelsAndKeepsUnanimatedJoints) {
    AnimationClip clip("Walk");
    LogCapture log;
    // The refused channels are, in order: no keys at all, two times with one value, a cubic key
    // with one value instead of three, times that run backwards, and a time that is not a number.
    // Each one logs a single warning.
    const float nan = std::nanf("");
    EXPECT_FALSE(clip.addChannel({"Hip", AnimationPath::Translation, AnimationInterpolation::Linear, {}, {}}));
    EXPECT_FALSE(clip.addChannel({"Hip", AnimationPath::Translation, AnimationInterpolation::Linear, {0, 1}, {{}}}));
    EXPECT_FALSE(clip.addChannel({"Hip", AnimationPath::Scale, AnimationInterpolation::CubicSpline, {0}, {{}}}));
    EXPECT_FALSE(clip.addChannel({"Hip", AnimationPath::Scale, AnimationInterpolation::Step, {1, 0}, {{}, {}}}));
    EXPECT_FALSE(clip.addChannel({"Hip", AnimationPath::Scale, AnimationInterpolation::Step, {nan}, {{}}}));
    EXPECT_EQ(log.count(LogLevel::Warning), 5u);
    EXPECT_TRUE(log.contains("[AnimationClip] Channel for joint 'Hip' of clip 'Walk' ignored"));
    EXPECT_TRUE(clip.channels().empty());

    ASSERT_TRUE(clip.addChannel(moveX("Head", 0, 3, 1.5f)));
    // The skeleton has no "Tail". The channel is still accepted and counts for the length, but it
    // binds to -1 and sampling skips it.
    ASSERT_TRUE(clip.addChannel(moveX("Tail", 0, 3, 1.5f)));
    EXPECT_FLOAT_EQ(clip.length(), 1.5f);

    const Skeleton s = twoJoints();
    const std::vector<int> binding = clip.bind(s);
    EXPECT_EQ(binding, (std::vector<int>{1, -1}));
    Pose pose = s.restPose();
    clip.sample(0.5f, binding, pose);
    // 0.5 s into a move from 0 to 3 in 1.5 s gives 1. The sampled value replaces the joint's whole
    // translation, so the rest height of 0.5 is gone.
    expectNear(pose.joints[1].translation, {1.f, 0.f, 0.f});
    EXPECT_EQ(pose.joints[0], s.joint(0).rest);
}

TEST(PoseBlender, WeighsPosesAndGivesMissingWeightToTheBase) {
    Pose base{{JointPose{{0, 0, 0}}}};
    Pose a{{JointPose{{4, 0, 0}}}};
    Pose b{{JointPose{{0, 8, 0}}}};
    PoseBlender blender;
    Pose out;

    blender.begin(base);
    blender.add(a, 0.25f);
    blender.add(b, 0.75f);
    blender.finish(out);
    // 0.25 of x = 4 is 1 and 0.75 of y = 8 is 6; the weights add up to 1, so the base has no
    // share.
    expectNear(out.joints[0].translation, {1.f, 6.f, 0.f});

    blender.begin(base);
    blender.add(a, 0.5f);
    blender.finish(out);
    // The missing half goes to the base at x = 0. Scaling the weights up to 1 instead would give
    // 4.
    expectNear(out.joints[0].translation, {2.f, 0.f, 0.f});

    // q and -q are the same rotation and must not cancel each other.
    const glm::quat turn = glm::angleAxis(glm::radians(60.f), glm::vec3(1, 0, 0));
    Pose p{{JointPose{{}, turn}}}, n{{JointPose{{}, -turn}}};
    blender.begin(base);
    blender.add(p, 0.5f);
    blender.add(n, 0.5f);
    blender.finish(out);
    EXPECT_NEAR(std::abs(glm::dot(out.joints[0].rotation, turn)), 1.f, Eps);
}

TEST(AnimationGraph, ClipTimesAdvanceBySpeedAndHoldAtTheirDuration) {
    AnimationGraph graph("test");
    const auto root = graph.createMixer(2);
    const auto slow = graph.createClip(clipMovingX(0, 1, 1));
    const auto fast = graph.createClip(clipMovingX(0, 1, 1));
    ASSERT_TRUE(graph.connect(slow, root, 0, 1.f));
    ASSERT_TRUE(graph.connect(fast, root, 1, 0.f));  // unweighted inputs still advance
    graph.setOutput(root);
    graph.setSpeed(slow, 0.5);
    graph.setSpeed(fast, 2.0);
    graph.setDuration(fast, 1.0);

    graph.advance(0.4f);
    EXPECT_DOUBLE_EQ(graph.time(slow), 0.0);  // not playing yet
    graph.play();
    graph.advance(0.4f);
    graph.advance(0.4f);
    // Two steps of 0.4 s at half speed make 0.4 s. The 0.4 s advanced before play() does not
    // count.
    EXPECT_NEAR(graph.time(slow), 0.4, 1e-6);
    EXPECT_DOUBLE_EQ(graph.time(fast), 1.0);  // 1.6 s of play held at its 1 s duration

    graph.setSpeed(root, 2.0);  // a mixer's speed scales everything below it
    graph.advance(0.5f);
    // 0.5 s times 2 from the mixer times 0.5 from the clip adds another 0.5 to the 0.4.
    EXPECT_NEAR(graph.time(slow), 0.9, 1e-6);
}

TEST(AnimationGraph, EvaluatesWeightedInputsOverTheRestPose) {
    const Skeleton s = twoJoints();
    AnimationGraph graph;
    const auto root = graph.createMixer(2);
    const auto a = graph.createClip(clipMovingX(4, 4, 1));
    const auto b = graph.createClip(clipMovingX(0, 8, 1));
    graph.connect(a, root, 0, 0.5f);
    graph.connect(b, root, 1, 0.25f);
    graph.setOutput(root);
    graph.setTime(b, 0.5);  // b's hip sits at x = 4 too

    Pose out;
    graph.evaluate(s, out);
    // 0.75 of x = 4 and 0.25 of the rest pose (x = 0, y = 1).
    expectNear(out.joints[0].translation, {3.f, 0.25f, 0.f});
    // Neither clip has a channel for the head, so it keeps its rest translation.
    expectNear(out.joints[1].translation, {0.f, 0.5f, 0.f});

    graph.setOutput(AnimationGraph::None);
    // With no output node the result is the plain rest pose, and the values left in out are
    // overwritten.
    graph.evaluate(s, out);
    EXPECT_EQ(out.joints[0], s.joint(0).rest);
}

TEST(AnimationGraph, DestroyTakesTheSubtreeAndConnectRefusesBadLinks) {
    AnimationGraph graph;
    const auto root = graph.createMixer(2);
    const auto blend = graph.createMixer(2);
    const auto c1 = graph.createClip(clipMovingX(0, 1, 1));
    const auto c2 = graph.createClip(clipMovingX(0, 1, 1));
    ASSERT_TRUE(graph.connect(c1, blend, 0));
    ASSERT_TRUE(graph.connect(c2, blend, 1));
    ASSERT_TRUE(graph.connect(blend, root, 0));

    EXPECT_FALSE(graph.connect(c1, root, 1));    // already feeds a mixer
    EXPECT_FALSE(graph.connect(root, blend, 0)); // input taken
    EXPECT_FALSE(graph.connect(c2, root, 7));    // no such input
    EXPECT_FALSE(graph.connect(root, root, 1));  // itself
    // Frees the input first; otherwise the next link would be refused because the input is taken,
    // and the loop check would not be reached.
    graph.disconnect(blend, 1);
    EXPECT_FALSE(graph.connect(root, blend, 1));  // would loop
    EXPECT_TRUE(graph.connect(c2, blend, 1));

    graph.destroy(blend);
    // Only the root is left: the inner mixer went together with both clips below it.
    EXPECT_EQ(graph.nodeCount(), 1u);
    EXPECT_FALSE(graph.isValid(c1));
    // The parent forgets the destroyed child, so its input is free again.
    EXPECT_EQ(graph.input(root, 0), AnimationGraph::None);
    // An id whose node is gone may still be asked for its time and gives 0.
    EXPECT_DOUBLE_EQ(graph.time(c1), 0.0);
    const auto again = graph.createClip(nullptr);
    EXPECT_NE(again, c1);  // ids are never reused
}
