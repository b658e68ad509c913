/*
 * Checks how one engine component relays the frame update and the quit signal to plain handler
 * objects. Handlers write their names into the shared g_calls log, from which the tests read the
 * order and number of calls. The subscriber lists are separate from the component and outlive it,
 * so the fixture resets global state and clears the log before a test body runs. A pass is started
 * either by the engine's frame update or by calling RunUpdatePass directly.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/helpers/MonoEventsListener.h"
#include "engine/scene/SceneManager.h"
#include "tests/support/Globals.h"

using namespace Blendora::Core::Helpers;

namespace {

std::vector<std::string> g_calls;

struct Handler : IMonoUpdateHandler, IMonoApplicationQuitHandler {
    std::string name;
    std::function<void()> onUpdate;
    explicit Handler(std::string n) : name(std::move(n)) {}
    void Update() override {
        // The name is logged before the hook runs, so a hook that reads g_calls.size() counts its
        // own call too.
        g_calls.push_back(name);
        if (onUpdate) onUpdate();
    }
    void OnApplicationQuit() override { g_calls.push_back("quit " + name); }
};

class MonoEventsListenerTest : public testing_support::FreshGlobals {
protected:
    void SetUp() override {
        FreshGlobals::SetUp();
        g_calls.clear();
    }
};

}  // namespace

TEST_F(MonoEventsListenerTest, InstanceIsMadeOnDemandKeptAcrossLoadsAndRemadeAfterDestroy) {
    EXPECT_FALSE(MonoEventsListener::HasInstance());
    MonoEventsListener& first = MonoEventsListener::Instance();
    EXPECT_EQ(&MonoEventsListener::Instance(), &first);
    EXPECT_EQ(first.gameObject().name(), "MonoEventsListener");
    EXPECT_EQ(first.gameObject().scene(), &engine::SceneManager::persistentScene());
    first.gameObject().destroyImmediate();
    EXPECT_FALSE(MonoEventsListener::HasInstance());
    MonoEventsListener::Instance();
    EXPECT_TRUE(MonoEventsListener::HasInstance());
}

TEST_F(MonoEventsListenerTest, HandlerAddedDuringThePassRunsInTheSameFrame) {
    Handler late("late");
    Handler first("first");
    first.onUpdate = [&] {
        // The size is 1 only during the very first call, so late is subscribed once however often
        // first runs.
        if (g_calls.size() == 1) MonoEventsListener::Instance().SubscribeOnUpdate(&late);
    };
    MonoEventsListener::Instance().SubscribeOnUpdate(&first);
    engine::SceneManager::update();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"first", "late"}));
}

TEST_F(MonoEventsListenerTest, SelfRemovalMakesTheNextWaitForTheNextFrame) {
    Handler a("a"), b("b"), c("c");
    auto& relay = MonoEventsListener::Instance();
    // Taking a out of position 0 moves b into it, while the pass goes on to position 1, which now
    // holds c. The first pass therefore logs a, c and the second b, c.
    a.onUpdate = [&] { relay.UnsubscribeFromUpdate(&a); };
    relay.SubscribeOnUpdate(&a);
    relay.SubscribeOnUpdate(&b);
    relay.SubscribeOnUpdate(&c);
    MonoEventsListener::RunUpdatePass();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a", "c"}));
    g_calls.clear();
    MonoEventsListener::RunUpdatePass();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"b", "c"}));
    relay.UnsubscribeFromUpdate(&b);
    relay.UnsubscribeFromUpdate(&c);
}

TEST_F(MonoEventsListenerTest, DuplicatesAreKeptAndUnsubscribeRemovesOne) {
    Handler a("a");
    auto& relay = MonoEventsListener::Instance();
    relay.SubscribeOnUpdate(&a);
    relay.SubscribeOnUpdate(&a);
    MonoEventsListener::RunUpdatePass();
    relay.UnsubscribeFromUpdate(&a);
    MonoEventsListener::RunUpdatePass();
    // Two calls come from the first pass and one from the second, because one unsubscribe takes
    // off a single entry.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a", "a", "a"}));
}

TEST_F(MonoEventsListenerTest, ListsOutliveTheComponentAndQuitIsRelayed) {
    Handler a("a");
    MonoEventsListener::Instance().SubscribeOnApplicationQuit(&a);
    MonoEventsListener::Instance().gameObject().destroyImmediate();
    MonoEventsListener::Instance();  // a new component, the same list
    engine::SceneManager::sendApplicationQuit();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"quit a"}));
}

TEST_F(MonoEventsListenerTest, DestroyedHandlerIsTakenOffEveryList) {
    auto doomed = std::make_unique<Handler>("doomed");
    auto& relay = MonoEventsListener::Instance();
    relay.SubscribeOnUpdate(doomed.get());
    relay.SubscribeOnUpdate(doomed.get());
    relay.SubscribeOnApplicationQuit(doomed.get());
    // No unsubscribe call is made here: the handler's end alone must clear both update entries and
    // the quit entry, or the pass below would call a destroyed object.
    doomed.reset();
    EXPECT_EQ(MonoEventsListener::UpdatableHandlerCount(), 0u);
    EXPECT_EQ(MonoEventsListener::ApplicationQuitHandlerCount(), 0u);
    MonoEventsListener::RunUpdatePass();
    EXPECT_TRUE(g_calls.empty());
}
