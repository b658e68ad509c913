/*
 * Adds, raises and removes handlers of three kinds (lambda, member function, free function) and
 * has them write to a shared list or counter, so one comparison shows both who ran and in what
 * order. The middle tests change or destroy the event from inside a running handler, where raise
 * has to cope with its own list changing under it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/utils/Event.h"

using Blendora::Core::Utils::Event;
using Blendora::Core::Utils::EventToken;

namespace {

struct Recorder {
    std::vector<std::string>* calls;
    std::string name;
    void OnValue(int v) { calls->push_back(name + std::to_string(v)); }
};

// A free function can't capture, so it finds its list through this pointer. Set it before the
// raise; it is valid only while that test's list lives.
std::vector<std::string>* g_free = nullptr;
void freeHandler(int v) { g_free->push_back("f" + std::to_string(v)); }

}  // namespace

TEST(Event, HandlersRunInSubscriptionOrder) {
    Event<int> event;
    std::vector<std::string> calls;
    Recorder a{&calls, "a"};
    event.add([&](int v) { calls.push_back("l" + std::to_string(v)); });
    event.add(&a, &Recorder::OnValue);
    g_free = &calls;
    event.add(&freeHandler);
    event.raise(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"l3", "a3", "f3"}));
}

TEST(Event, RemovesByTokenAndByIdentityEarliestFirst) {
    Event<int> event;
    std::vector<std::string> calls;
    Recorder a{&calls, "a"};
    Recorder b{&calls, "b"};
    event.add(&a, &Recorder::OnValue);
    EventToken lambda = event.add([&](int) { calls.push_back("l"); });
    event.add(&b, &Recorder::OnValue);
    event.add(&a, &Recorder::OnValue);

    EXPECT_TRUE(event.remove(lambda));
    EXPECT_FALSE(event.remove(lambda));
    EXPECT_TRUE(event.remove(&a, &Recorder::OnValue));  // the earliest of a's two entries
    // The list is now b, a: the entry left for a was added last, so b1 comes before a1.
    event.raise(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"b1", "a1"}));
    Recorder other{&calls, "x"};
    EXPECT_FALSE(event.remove(&other, &Recorder::OnValue));  // same method, other object
}

TEST(Event, RemovalDuringRaiseSkipsHandlersNotYetCalledAndAddedOnesWaitForNextRaise) {
    Event<> event;
    std::vector<std::string> calls;
    // Declared ahead of the first handler, which captures it by reference and so sees the real
    // token, stored by the second add before the raise.
    EventToken second = 0;
    event.add([&] {
        calls.push_back("first");
        event.remove(second);
        event.add([&] { calls.push_back("added"); });
    });
    second = event.add([&] { calls.push_back("second"); });
    event.add([&] { calls.push_back("third"); });
    event.raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "third"}));
    calls.clear();
    event.raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "third", "added"}));
}

TEST(Event, HandlerRemovingItselfKeepsItsOwnCallAlive) {
    Event<int> event;
    EventToken self = 0;
    std::string captured = "still here";
    std::string seen;
    // text is copied into the handler, so the read after remove needs raise to keep the handler
    // alive until it returns.
    self = event.add([&, text = captured](int) {
        event.remove(self);
        seen = text;  // the handler's own state outlives its removal
    });
    event.raise(0);
    EXPECT_EQ(seen, "still here");
    EXPECT_TRUE(event.empty());
}

TEST(Event, ExceptionStopsLaterHandlersAndReachesRaiser) {
    Event<> event;
    int later = 0;
    event.add([] { throw std::runtime_error("boom"); });
    event.add([&] { ++later; });
    EXPECT_THROW(event.raise(), std::runtime_error);
    EXPECT_EQ(later, 0);
}

TEST(Event, HandlerMayDestroyTheEvent) {
    auto event = std::make_unique<Event<>>();
    int later = 0;
    // Destroys the event while its raise is still on the stack; raise then has to end without
    // calling the next handler.
    event->add([&] { event.reset(); });
    event->add([&] { ++later; });
    event->raise();
    EXPECT_EQ(event, nullptr);
    EXPECT_EQ(later, 0);
}

TEST(Event, MemberDeclaredOnABaseIsAddedAndRemovedByTheDerivedTarget) {
    struct Derived : Recorder {};
    std::vector<std::string> calls;
    Derived d;
    d.calls = &calls;
    d.name = "d";
    Event<int> event;
    // A Derived pointer is paired with a Recorder method; remove must find the entry from the same
    // mix, or d2 would follow d1.
    event.add(&d, &Recorder::OnValue);
    event.raise(1);
    EXPECT_TRUE(event.remove(&d, &Recorder::OnValue));
    event.raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"d1"}));
}
