/*
 * Steps particle systems by hand and checks how many particles live, how they age and which quads
 * they become on a canvas. The shared settings keep a system from starting alone, so a test calls
 * play() for timed emission or emit() for a fixed number, then simulate().
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "engine/particles/ParticleSystem.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/widgets/UIParticles.h"
#include "tests/support/Globals.h"

using namespace engine;

namespace {

ParticleSystem::Settings settings() {
    ParticleSystem::Settings s;
    s.seed = 7;
    s.playOnAwake = false;
    s.emissionRate = 10.f;
    s.startLifetime = {5.f, 5.f};
    return s;
}

class ParticleTest : public testing_support::FreshGlobals {
protected:
    // Steps of 1/8 s add up exactly, so cycle ends fall on a step.
    static void run(ParticleSystem& p, float seconds, float step = 0.125f) {
        // The small margin keeps rounding in t from adding a step: 1 s at 0.125 takes 8 steps, not
        // 9.
        for (float t = 0.f; t < seconds - 1e-4f; t += step) p.simulate(step);
    }
};

}  // namespace

TEST_F(ParticleTest, EmitsAtItsRateAndInBurstsAndStops) {
    auto s = settings();
    s.bursts = {{0.f, 20}, {0.5f, 5}};
    auto& p = GameObject::create("Sparks").add<ParticleSystem>(s);
    EXPECT_FALSE(p.isPlaying());
    p.play();
    EXPECT_EQ(p.particleCount(), 20);  // the burst at 0 goes out at once
    run(p, 1.f);
    // At exactly 1 s the next cycle's burst must not be out yet, or this would read 55.
    EXPECT_EQ(p.particleCount(), 20 + 5 + 10);
    run(p, 1.f);  // the second cycle bursts again
    EXPECT_EQ(p.particleCount(), 2 * 35);
    p.stop();
    run(p, 1.f);
    EXPECT_EQ(p.particleCount(), 70);  // no more emitted, none expired yet
    EXPECT_TRUE(p.isPlaying());
    // The youngest were born by 2 s and live 5 s; this run goes from 3 s to 8 s, past the last
    // death.
    run(p, 5.f);
    EXPECT_EQ(p.particleCount(), 0);
    EXPECT_FALSE(p.isPlaying());
}

TEST_F(ParticleTest, LifetimeCapAndClear) {
    auto s = settings();
    s.looping = false;
    s.emissionRate = 100.f;
    s.startLifetime = {0.5f, 0.5f};
    s.maxParticles = 30;
    auto& p = GameObject::create("Dust").add<ParticleSystem>(s);
    p.play();
    run(p, 0.25f);
    // Two steps of 12.5 particles: the half left over from the first has to carry into the second.
    EXPECT_EQ(p.particleCount(), 25);
    run(p, 0.25f);
    EXPECT_EQ(p.particleCount(), 30);  // the cap
    run(p, 1.f);                       // the cycle ended and the last ones died
    EXPECT_EQ(p.particleCount(), 0);
    EXPECT_FALSE(p.isPlaying());
    p.emit(12);
    EXPECT_EQ(p.particleCount(), 12);
    p.clear();
    EXPECT_EQ(p.particleCount(), 0);
}

TEST_F(ParticleTest, AHugeRateFillsUpToTheCap) {
    for (float rate : {1e12f, std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(rate);
        auto s = settings();
        s.emissionRate = rate;
        s.maxParticles = 50;
        auto& p = GameObject::create("Flood").add<ParticleSystem>(s);
        p.play();
        // At 1e12 per second this step asks for 1e11 particles, more than a 32-bit int can count.
        p.simulate(0.1f);
        EXPECT_EQ(p.particleCount(), 50);
        p.clear();
        p.simulate(0.1f);
        EXPECT_EQ(p.particleCount(), 50) << "still emitting after the flood";
    }
}

TEST_F(ParticleTest, GravitySizeAndColourOverLife) {
    auto s = settings();
    s.emissionRate = 0.f;
    s.startSpeed = {0.f, 0.f};
    s.gravity = {0.f, -100.f};
    s.startSize = {10.f, 10.f};
    s.sizeAtEnd = 0.f;
    s.colorAtEnd = {1.f, 1.f, 1.f, 0.f};
    s.startLifetime = {2.f, 2.f};
    auto& p = GameObject::create("Drop").add<ParticleSystem>(s);
    p.emit(1);
    p.simulate(1.f);
    std::vector<ParticleQuad> quads;
    p.collectQuads(quads);
    ASSERT_EQ(quads.size(), 1u);
    // Velocity changes first, to -100, then moves the particle by -100 * 1 s; moving first would
    // leave it at 0.
    EXPECT_FLOAT_EQ(quads[0].center.y, -100.f);  // one step of semi-implicit Euler
    // Half of the 2 s life is over, so size 10 to 0 gives 5 and alpha 1 to 0 gives 0.5.
    EXPECT_FLOAT_EQ(quads[0].size, 5.f);
    EXPECT_FLOAT_EQ(quads[0].color.a, 0.5f);
}

TEST_F(ParticleTest, DrawsIntoTheInterfaceAroundThePivot) {
    auto& canvas = GameObject::create("Canvas");
    canvas.add<ui::Canvas>();
    auto& o = GameObject::create("Burst", &canvas);
    auto s = settings();
    s.emissionRate = 0.f;
    s.startSpeed = {0.f, 0.f};
    o.add<ParticleSystem>(s).emit(3);
    o.add<ui::UIParticles>().rect().center(100, 100);
    DrawList list = ui::UISystem::buildDrawList({540, 960});
    ASSERT_EQ(list.quadCount(), 3u);
    // The middle of the 540 x 960 screen is (270, 480), and a particle of size 10 reaches 5 to
    // either side.
    EXPECT_FLOAT_EQ(list.vertices()[0].x, 270.f - 5.f);
    EXPECT_FLOAT_EQ(list.vertices()[0].y, 480.f - 5.f);
    EXPECT_FALSE(ui::UISystem::isPointerOverUI({270, 480}));
}
