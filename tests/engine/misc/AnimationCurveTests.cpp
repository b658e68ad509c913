/*
 * Checks how a keyframe curve is evaluated, edited and carried through JSON. Curves come from the
 * factory functions or from explicit Keyframe lists, and the results of evaluate are compared with
 * values worked out by hand. The round-trip tests dump the JSON to text and parse it again, so
 * number formatting is exercised along with the field mapping. A refused document shows up twice:
 * as an empty optional, and as an error caught by a LogCapture that must be alive during the call.
 */
#include <gtest/gtest.h>

#include <limits>
#include <nlohmann/json.hpp>

#include "engine/anim/AnimationCurve.h"
#include "engine/log/Log.h"
#include "tests/support/FuzzInputs.h"

using namespace engine;

namespace {

TEST(AnimationCurve, EvaluatesAtKeysBetweenThemAndClampsOutside) {
    // The arguments are start time, start value, end time and end value. The slope is (30 - 10) /
    // 2 = 10 per unit, so 0.5 gives 15, while -1 and 5 lie outside the keys and give the end
    // values 10 and 30.
    const auto line = AnimationCurve::linear(0.0f, 10.0f, 2.0f, 30.0f);
    struct Case {
        float time;
        float expected;
    };
    const Case cases[] = {{-1.0f, 10.0f}, {0.0f, 10.0f}, {0.5f, 15.0f}, {1.0f, 20.0f}, {2.0f, 30.0f}, {5.0f, 30.0f}};
    for (const auto& c : cases) EXPECT_NEAR(line.evaluate(c.time), c.expected, 1e-5f) << c.time;

    // Flat tangents: the Hermite smoothstep, 0.5 at the middle, 0.15625 at a quarter.
    const auto ease = AnimationCurve::easeInOut(0.0f, 0.0f, 1.0f, 1.0f);
    EXPECT_NEAR(ease.evaluate(0.5f), 0.5f, 1e-6f);
    // The smoothstep is 3t² - 2t³, which at 0.25 is 0.1875 - 0.03125 = 0.15625. A straight line
    // would give 0.25, so this point tells the two apart where the middle cannot.
    EXPECT_NEAR(ease.evaluate(0.25f), 0.15625f, 1e-6f);
    EXPECT_FLOAT_EQ(AnimationCurve::constant(0.0f, 1.0f, 4.0f).evaluate(0.3f), 4.0f);
}

TEST(AnimationCurve, TangentsAreScaledByTheKeyInterval) {
    // One segment of length 2 with slope 1 at both ends is the straight line v = t.
    const AnimationCurve curve({Keyframe{0.0f, 0.0f, 1.0f, 1.0f}, Keyframe{2.0f, 2.0f, 1.0f, 1.0f}});
    // Time 0.5 is a quarter of the way through the segment. With the tangents multiplied by the
    // length 2 the Hermite sum is 0.3125 + 0.09375 * 2 = 0.5; unscaled tangents would give
    // 0.40625.
    EXPECT_NEAR(curve.evaluate(0.5f), 0.5f, 1e-6f);
    EXPECT_NEAR(curve.evaluate(1.5f), 1.5f, 1e-6f);

    // Three keys: each segment uses its own pair.
    const AnimationCurve peaks({Keyframe{0, 0}, Keyframe{1, 1}, Keyframe{3, 0}});
    EXPECT_NEAR(peaks.evaluate(0.5f), 0.5f, 1e-6f);
    // The second segment runs from 1 to 3, so time 2 is its middle and the value is halfway from 1
    // down to 0.
    EXPECT_NEAR(peaks.evaluate(2.0f), 0.5f, 1e-6f);
    EXPECT_FLOAT_EQ(peaks.evaluate(1.0f), 1.0f);
}

TEST(AnimationCurve, EmptyOneKeyAndSteppedCurves) {
    EXPECT_EQ(AnimationCurve().evaluate(0.5f), 0.0f);
    const AnimationCurve one({Keyframe{1.0f, 7.0f}});
    EXPECT_EQ(one.evaluate(-3.0f), 7.0f);
    EXPECT_EQ(one.evaluate(9.0f), 7.0f);
    const float inf = std::numeric_limits<float>::infinity();
    // An infinite tangent turns the segment into a step. The first value holds right up to the
    // next key, and the new value applies from exactly that key's time.
    const AnimationCurve step({Keyframe{0, 1, 0, inf}, Keyframe{1, 5, inf, 0}});
    EXPECT_EQ(step.evaluate(0.99f), 1.0f);
    EXPECT_EQ(step.evaluate(1.0f), 5.0f);
}

TEST(AnimationCurve, AddKeyKeepsTimeOrderAndRefusesADuplicateTime) {
    AnimationCurve curve;
    // The return value is the index where the key landed: 0.0 goes in front of 1.0 and gets 0,
    // then 0.5 goes between them and gets 1. A time already present gives -1 and leaves the stored
    // value 5 alone.
    EXPECT_EQ(curve.addKey(1.0f, 10.0f), 0);
    EXPECT_EQ(curve.addKey(0.0f, 0.0f), 0);
    EXPECT_EQ(curve.addKey(0.5f, 5.0f), 1);
    EXPECT_EQ(curve.addKey(0.5f, 99.0f), -1);
    ASSERT_EQ(curve.length(), 3u);
    EXPECT_EQ(curve.keys()[1].value, 5.0f);
    // The constructor sorts its keys too, so callers may pass them in any order.
    const AnimationCurve unsorted({Keyframe{2, 2}, Keyframe{0, 0}, Keyframe{1, 1}});
    EXPECT_EQ(unsorted.keys().front().time, 0.0f);
    EXPECT_EQ(unsorted.keys().back().time, 2.0f);
}

TEST(AnimationCurve, JsonRoundTripKeepsEveryKeyField) {
    const float inf = std::numeric_limits<float>::infinity();
    Keyframe weighted{1.0f, 2.0f, -0.5f, inf, 0.2f, 0.7f, WeightedMode::Both};
    const AnimationCurve curve({Keyframe{0.0f, 1.0f, 0.25f, 0.75f}, weighted});
    const auto json = curve.toJson();
    // Weights and mode are left out of the JSON when they hold their defaults, so the whole object
    // must equal these four fields.
    EXPECT_EQ(json["keys"][0], nlohmann::json::parse(R"({"time":0.0,"value":1.0,"inTangent":0.25,"outTangent":0.75})"));
    // JSON has no literal for infinity, so an infinite tangent is written as a string and turned
    // back into a float on reading.
    EXPECT_EQ(json["keys"][1]["outTangent"], "Infinity");

    const auto back = AnimationCurve::fromJson(nlohmann::json::parse(json.dump()));
    ASSERT_TRUE(back.has_value());
    ASSERT_EQ(back->length(), 2u);
    const Keyframe& k = back->keys()[1];
    EXPECT_EQ(k.time, 1.0f);
    EXPECT_EQ(k.inTangent, -0.5f);
    EXPECT_EQ(k.outTangent, inf);
    EXPECT_EQ(k.inWeight, 0.2f);
    EXPECT_EQ(k.outWeight, 0.7f);
    EXPECT_EQ(k.weightedMode, WeightedMode::Both);
    // The first key's JSON carries no weight, so this is the default that the reader fills in.
    EXPECT_EQ(back->keys()[0].inWeight, 1 / 3.f);
}

TEST(AnimationCurve, FromJsonRefusesMalformedCurves) {
    // In order: a root that is not an object, keys that are not an array, a missing time, a value
    // of the wrong type, an unknown tangent word and a mode out of range.
    const char* bad[] = {
        R"([])",
        R"({"keys":{}})",
        R"({"keys":[{"value":1}]})",
        R"({"keys":[{"time":0,"value":"x"}]})",
        R"({"keys":[{"time":0,"value":1,"inTangent":"fast"}]})",
        R"({"keys":[{"time":0,"value":1,"weightedMode":9}]})",
    };
    for (const char* text : bad) {
        LogCapture log;
        EXPECT_FALSE(AnimationCurve::fromJson(nlohmann::json::parse(text)).has_value()) << text;
        EXPECT_TRUE(log.contains(LogLevel::Error, "[AnimationCurve] ")) << text;
    }
    // Time and value are enough for a key; absent tangents are read as 0.
    const auto lenient = AnimationCurve::fromJson(nlohmann::json::parse(R"({"keys":[{"time":0,"value":3}]})"));
    ASSERT_TRUE(lenient.has_value());
    EXPECT_EQ(lenient->keys()[0].outTangent, 0.0f);
    EXPECT_EQ(lenient->evaluate(0.0f), 3.0f);
}

// A weight past the float range became infinity, which was written back as null and could
// not be read again.
TEST(AnimationCurve, AWeightBeyondTheFloatRangeIsRefusedOnRead) {
    for (const char* weight : {"inWeight", "outWeight"}) {
        auto doc = nlohmann::json::parse(
            testing_support::readText(testing_support::reproducerPath("curves", "weight-beyond-float.json")));
        // The second round moves the oversized number to the other field, so each weight is tested
        // alone. The copy has to come before the erase.
        if (std::string(weight) == "outWeight") doc["keys"][0]["outWeight"] = doc["keys"][0]["inWeight"];
        if (std::string(weight) == "outWeight") doc["keys"][0].erase("inWeight");
        LogCapture log;
        EXPECT_FALSE(AnimationCurve::fromJson(doc).has_value()) << weight;
        EXPECT_TRUE(log.contains(LogLevel::Error, "[AnimationCurve] Key 0 is not a valid keyframe.")) << weight;
    }
    // The largest float weight is kept and survives a round trip through text.
    Keyframe key{0, 1};
    key.inWeight = std::numeric_limits<float>::max();
    key.outWeight = -std::numeric_limits<float>::max();
    const auto back = AnimationCurve::fromJson(nlohmann::json::parse(AnimationCurve({key}).toJson().dump()));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->keys()[0].inWeight, key.inWeight);
    EXPECT_EQ(back->keys()[0].outWeight, key.outWeight);
}

}  // namespace
