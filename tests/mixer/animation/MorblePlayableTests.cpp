// What only the graph player does: its graph, and cross-fades that a pause holds. The
// playback it shares with the component animator is in AnimPlayerPlaybackTests.cpp.
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

#include "engine/log/Log.h"
#include "engine/mesh/Skeleton.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "mixer/animation/MorblePlayable.h"
#include "tests/mixer/animation/AnimPlayerHarness.h"

using namespace Halvane::MorbleMixer3D;
using anim_tests::ClipOf;
using engine::LogCapture;
using engine::LogLevel;

namespace {

class PlayableTest : public ::testing::Test {
protected:
    // The resolver captures the fixture and looks into body by exact name at each call, giving
    // null for an unknown one. body is declared before player, so it exists before the player can
    // ask and outlives it.
    PlayableTest()
        : body{{"Walk", ClipOf("Walk", 1.f)},  {"Run", ClipOf("Run", 0.5f)},    {"Idle", ClipOf("Idle", 2.f)},
               {"Attack", ClipOf("Attack", 1.f)}, {"Long", ClipOf("Long", 3.f)}, {"Blink", ClipOf("Blink", 0.f)}},
          player([this](std::string_view name) -> MorblePlayable::Clip {
              const auto it = body.find(std::string(name));
              return it == body.end() ? nullptr : it->second;
          }, "Morble") {}

    // The active clip node's time (the graph's input 0 of its root mixer).
    double ActiveTime() const {
        const auto* g = player.Graph();
        return g->time(g->input(g->output(), 0));
    }
    // Input 0 of the output mixer carries the current clip and input 1 the one being faded out, so
    // the two weights together show how far a cross-fade has come.
    float InputWeight(int input) const { return player.Graph()->inputWeight(player.Graph()->output(), input); }
    void Frames(int count, float dt) {
        for (int i = 0; i < count; ++i) player.Update(dt);
    }

    std::map<std::string, MorblePlayable::Clip> body;
    MorblePlayable player;
};

}  // namespace

TEST(MorblePlayableSetup, NeedsACharacter) {
    // An empty resolver is refused at construction. One that finds nothing is accepted, as the
    // next player shows.
    EXPECT_THROW(MorblePlayable(MorblePlayable::ClipResolver{}), std::invalid_argument);
    MorblePlayable p([](std::string_view) { return MorblePlayable::Clip{}; }, "Tobbo");
    EXPECT_EQ(p.Graph()->name(), "MorblePlayable:Tobbo");
    EXPECT_EQ(p.TimeScale(), 1.f);
    EXPECT_EQ(p.Fade(), 0.f);
    EXPECT_FALSE(p.IsPaused());
}

TEST_F(PlayableTest, FadeInFromNothingAndPauseFreezesTheFade) {
    auto data = std::make_shared<AnimPlayParams>();
    data->ClipName = "Walk";
    data->Loop = true;
    data->Fade = 0.25f;
    player.Play(data);
    EXPECT_EQ(InputWeight(0), 0.f);
    // 0.1 of the 0.25 fade gives 0.4. The pause then lasts 0.5, longer than the whole fade, so a
    // fade that ignored it would reach 1. After Resume 0.2 gives 0.8, and 0.3 is past the end and
    // must give exactly 1.
    player.Update(0.1f);
    EXPECT_NEAR(InputWeight(0), 0.4f, 1e-5f);
    player.Pause();
    Frames(5, 0.1f);
    EXPECT_NEAR(InputWeight(0), 0.4f, 1e-5f);
    EXPECT_NEAR(ActiveTime(), 0.1, 1e-6);  // the clip stands still too
    player.Resume();
    player.Update(0.1f);
    EXPECT_NEAR(InputWeight(0), 0.8f, 1e-5f);
    player.Update(0.1f);
    EXPECT_EQ(InputWeight(0), 1.f);

    // A cross-fade keeps the old clip on input 1 until the new one is in.
    player.SetFade(0.5f);
    // Run now takes input 0 and Walk moves to input 1 with its full weight. Half of the 0.5 fade
    // leaves 0.5 on each; at its end input 1 is disconnected and the old node removed, or the node
    // count would rise with each play.
    player.Play("Run", {}, true);
    EXPECT_EQ(InputWeight(1), 1.f);
    player.Update(0.25f);
    EXPECT_NEAR(InputWeight(0), 0.5f, 1e-5f);
    EXPECT_NEAR(InputWeight(1), 0.5f, 1e-5f);
    player.Update(0.25f);
    EXPECT_EQ(player.Graph()->input(player.Graph()->output(), 1), engine::AnimationGraph::None);
    EXPECT_EQ(player.Graph()->nodeCount(), 2u);  // root mixer and the one clip: the graph never grows
}

TEST(AnimBlendWeights, ShareTheWeightBetweenNeighbours) {
    struct Case {
        std::vector<float> thresholds;
        float speed;
        std::vector<float> weights;
    };
    // Speed 0.5 between 0 and 2 is a quarter of the way, so the upper point gets 0.25 and the
    // lower 0.75. Speeds outside the range give all the weight to the nearest end. With two equal
    // thresholds the first takes it all, a case where dividing by their distance would divide by
    // zero.
    const Case cases[] = {
        {{0, 2}, 0.5f, {0.75f, 0.25f}}, {{1, 1}, 1.f, {1.f, 0.f}},     {{0, 1, 2}, -1.f, {1, 0, 0}},
        {{0, 1, 2}, 5.f, {0, 0, 1}},    {{0, 1, 2}, 1.5f, {0, 0.5f, 0.5f}}, {{3}, 0.f, {1.f}},
    };
    for (const Case& c : cases) {
        std::vector<AnimBlend::Point> points;
        for (float t : c.thresholds) points.push_back({"c", t, "c", 1.f});
        AnimBlend blend(nullptr, {}, points, c.speed);
        blend.ComputeWeights();
        ASSERT_EQ(blend.Weights().size(), c.weights.size());
        for (size_t i = 0; i < c.weights.size(); ++i) EXPECT_FLOAT_EQ(blend.Weights()[i], c.weights[i]) << c.speed;
    }
    AnimBlend orphan(nullptr, {}, {}, 0.f);
    EXPECT_FALSE(orphan.IsActive());
    orphan.Stop();  // no player: nothing happens
}
