/*
 * Checks a value holder that reports changes through two events, one with the old and new value
 * and one with the new value alone. A write equal to the current value is silent, and Hold gathers
 * writes until Release raises one merged change. IntLog puts both events into one list, so their
 * order is checked along with their content.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/utils/Bindable.h"

using Blendora::Core::Utils::Bindable;

namespace {

// Records both events of an integer Bindable as "from>to" and "=to".
struct IntLog {
    std::vector<std::string> calls;
    explicit IntLog(Bindable<int>& b) {
        // Both lambdas capture this, so the log must stay where it was built for as long as the
        // Bindable can raise events.
        b.Subscribe([this](const int& from, const int& to) {
            calls.push_back(std::to_string(from) + ">" + std::to_string(to));
        });
        b.Subscribe([this](const int& to) { calls.push_back("=" + std::to_string(to)); });
    }
};

}  // namespace

TEST(Bindable, WritesRaiseFromToThenToAndEqualWritesRaiseNothing) {
    // An int starts at 0, so the first write is logged as 0>5; the second write of 7 adds nothing.
    Bindable<int> b;
    IntLog log(b);
    b.SetValue(5);
    b.SetValue(7);
    b.SetValue(7);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"0>5", "=5", "5>7", "=7"}));
    EXPECT_EQ(b.Value(), 7);
}

// One run of the hold test: the value before Hold, the writes made while held, and the calls
// Release must produce.
struct HoldCase {
    const char* name;
    int start;
    std::vector<int> heldWrites;
    std::vector<std::string> expected;
};

class BindableHold : public ::testing::TestWithParam<HoldCase> {};

TEST_P(BindableHold, ReleaseRaisesOneMergedChange) {
    const HoldCase& c = GetParam();
    Bindable<int> b;
    // Set without events and before the log subscribes, so the setup leaves no trace in the calls.
    b.SetValueSilently(c.start);
    IntLog log(b);
    b.Hold();
    for (int v : c.heldWrites) b.SetValue(v);
    EXPECT_TRUE(log.calls.empty());
    b.Release();
    EXPECT_EQ(log.calls, c.expected);
    b.Release();  // not held any more: nothing
    EXPECT_EQ(log.calls, c.expected);
}

// The merged change starts from the value before the last differing write, not from the value at
// Hold: 5 then 7 gives 5>7, and 5 then 0 gives 5>0 although the value is back at its start.
// Without a differing write it starts from the default, so a held 3 gives 0>3 and a held 0 gives
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, BindableHold,
    ::testing::Values(HoldCase{"TwoWrites", 0, {5, 7}, {"5>7", "=7"}},
                      HoldCase{"BackToStart", 0, {5, 0}, {"5>0", "=0"}},
                      HoldCase{"NoWriteNonDefault", 3, {}, {"0>3", "=3"}},
                      HoldCase{"NoWriteDefault", 0, {}, {}},
                      HoldCase{"EqualWriteOnly", 3, {3}, {"0>3", "=3"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Bindable, ImmediateSubscribeCallsWithCurrentAndDefault) {
    Bindable<int> b(4);
    std::vector<std::string> calls;
    // The last argument asks for a call from within Subscribe. The old value passed then is the
    // default, which gives 0>4 for the other event.
    b.Subscribe([&](const int& to) { calls.push_back("=" + std::to_string(to)); }, true);
    b.Subscribe([&](const int& from, const int& to) { calls.push_back(std::to_string(from) + ">" + std::to_string(to)); },
                true);
    EXPECT_EQ(calls, (std::vector<std::string>{"=4", "0>4"}));
}

TEST(Bindable, SilentSetThenSameWriteRaisesNothing) {
    Bindable<int> b;
    IntLog log(b);
    b.SetValueSilently(9);
    b.SetValue(9);
    EXPECT_TRUE(log.calls.empty());
}

TEST(Bindable, NotANumberEqualsNotANumber) {
    Bindable<float> b(std::numeric_limits<float>::quiet_NaN());
    int raised = 0;
    b.Subscribe([&](const float&) { ++raised; });
    // By the floating-point rules NaN is unequal to itself, so a plain == would report a change
    // here.
    b.SetValue(std::nanf(""));
    EXPECT_EQ(raised, 0);
    b.SetValue(1.0f);
    EXPECT_EQ(raised, 1);
}

TEST(Bindable, NothingTextHeldThenWrittenRaisesFromNothing) {
    Bindable<std::optional<std::string>> b;
    std::vector<std::string> calls;
    // The quotes make an empty text visible as '' and keep it apart from an empty optional.
    auto show = [](const std::optional<std::string>& t) { return t ? "'" + *t + "'" : std::string("nothing"); };
    b.Subscribe([&](const std::optional<std::string>& from, const std::optional<std::string>& to) {
        calls.push_back(show(from) + ">" + show(to));
    });
    b.Hold();
    b.SetValue("a");
    b.Release();
    b.SetValue(std::string());  // the empty text is not nothing
    EXPECT_EQ(calls, (std::vector<std::string>{"nothing>'a'", "'a'>''"}));
}

TEST(Bindable, UnsubscribeByTokenAndByMember) {
    struct Follower {
        int seen = 0;
        void OnTo(const int& v) { seen = v; }
    } follower;
    Bindable<int> b;
    int lambdaCalls = 0;
    // A lambda cannot be compared with another, so it is removed by its token, while a member
    // subscription is found by its object and method.
    auto token = b.Subscribe([&](const int&, const int&) { ++lambdaCalls; });
    b.Subscribe(&follower, &Follower::OnTo);
    b.SetValue(1);
    EXPECT_TRUE(b.Unsubscribe(token));
    EXPECT_TRUE(b.Unsubscribe(&follower, &Follower::OnTo));
    b.SetValue(2);
    // Both results stay at 1 because the write of 2 comes after both removals.
    EXPECT_EQ(lambdaCalls, 1);
    EXPECT_EQ(follower.seen, 1);
}
