/*
 * Checks typed message delivery: which listeners a Fire reaches, in what order, and what happens
 * when the list changes on the way. The listener lists are shared by all bus objects, so
 * initialising or destroying one bus also drops listeners that were added through another. The
 * fixture registers its message types, initialises a bus and clears the g_calls log before a test
 * body runs. Listeners are added as callables or as an object with a method, and are removed by
 * id, by that same pair, or when their owner ends.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/di/DiContainer.h"
#include "core/messages/MessageBus.h"
#include "core/messages/MessageTypes.h"
#include "core/messages/Subscriptions.h"
#include "engine/log/Log.h"
#include "engine/scene/SceneManager.h"
#include "tests/support/Globals.h"

using namespace Blendora::Core::Messages;

namespace {

struct PingMessage : IMessage {
    int value = 0;
};
struct DerivedPingMessage : PingMessage {};
// The fixture does not register this type, so the bus meets it as an undefined one.
struct UnknownMessage : IMessage {};

std::vector<std::string> g_calls;

struct Listener {
    std::string name;
    void OnPing(const PingMessage& m) { g_calls.push_back(name + std::to_string(m.value)); }
};

class MessageBusTest : public testing_support::FreshGlobals {
protected:
    void SetUp() override {
        FreshGlobals::SetUp();
        // A type missing from this call logs a warning when it is first subscribed to, as the
        // UnknownMessage test shows.
        registerMessageTypes<PingMessage, DerivedPingMessage>();
        bus.Initialize();
        g_calls.clear();
    }
    MessageBus bus;
    IMessageBus& ibus = bus;
};

}  // namespace

TEST_F(MessageBusTest, ListenersGetTheSameMessageInSubscriptionOrder) {
    // Addresses are kept instead of values, to show that the very object given to Fire reaches
    // both listeners without being copied.
    std::vector<const PingMessage*> seen;
    ibus.AddListener<PingMessage>([&](const PingMessage& m) { seen.push_back(&m); });
    ibus.AddListener<PingMessage>([&](const PingMessage& m) { seen.push_back(&m); });
    PingMessage message;
    ibus.Fire(message);
    EXPECT_EQ(seen, (std::vector<const PingMessage*>{&message, &message}));
}

TEST_F(MessageBusTest, ListenerAddedDuringFireIsCalledInThatFire) {
    Listener late{"late"};
    ibus.AddListener<PingMessage>([&](const PingMessage&) {
        g_calls.push_back("first");
        // The guard holds only in the first call, so late is added once. It joins the end of the
        // list that Fire is still walking and must be reached in the same walk.
        if (g_calls.size() == 1) ibus.AddListener<PingMessage>(&late, &Listener::OnPing);
    });
    // The empty braces initialise the IMessage base, and 4 goes into value.
    ibus.Fire(PingMessage{{}, 4});
    EXPECT_EQ(g_calls, (std::vector<std::string>{"first", "late4"}));
}

TEST_F(MessageBusTest, SelfRemovalMakesTheNextListenerMissThatMessage) {
    // Declared ahead of the subscription because the lambda captures it by reference; the id is
    // read only when a message arrives, after the assignment is done.
    ListenerId a;
    a = ibus.AddListener<PingMessage>([&](const PingMessage&) {
        g_calls.push_back("A");
        ibus.RemoveListener(a);
    });
    Listener b{"B"}, c{"C"};
    ibus.AddListener<PingMessage>(&b, &Listener::OnPing);
    ibus.AddListener<PingMessage>(&c, &Listener::OnPing);
    // A leaves position 0 and B moves into it, while delivery goes on to position 1 and finds C. B
    // misses the message with value 1 and is back for the one with value 2.
    ibus.Fire(PingMessage{{}, 1});
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A", "C1"}));
    g_calls.clear();
    ibus.Fire(PingMessage{{}, 2});
    EXPECT_EQ(g_calls, (std::vector<std::string>{"B2", "C2"}));
}

TEST_F(MessageBusTest, TwiceSubscribedIsCalledTwiceAndOneRemovalRemovesOne) {
    Listener a{"a"};
    ibus.AddListener<PingMessage>(&a, &Listener::OnPing);
    ibus.AddListener<PingMessage>(&a, &Listener::OnPing);
    ibus.Fire(PingMessage{});
    ibus.RemoveListener<PingMessage>(&a, &Listener::OnPing);
    ibus.Fire(PingMessage{});
    // Two calls from the first Fire and one from the second: the removal takes off one of two
    // equal entries and leaves the other.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a0", "a0", "a0"}));
}

TEST_F(MessageBusTest, ExactTypeOnlyAndUnlistenedTypesAreSilent) {
    Listener a{"a"};
    ibus.AddListener<PingMessage>(&a, &Listener::OnPing);
    engine::LogCapture log;
    // Lists are found by exact type, so a listener of the base PingMessage does not get the
    // derived message. Firing a type without listeners logs nothing either, even when that type is
    // undefined.
    ibus.Fire(DerivedPingMessage{});
    ibus.Fire(UnknownMessage{});
    EXPECT_TRUE(g_calls.empty());
    EXPECT_TRUE(log.entries().empty());
}

TEST_F(MessageBusTest, UndefinedTypeWarnsOnSubscribeThenWorks) {
    engine::LogCapture log;
    int calls = 0;
    ibus.AddListener<UnknownMessage>([&](const UnknownMessage&) { ++calls; });
    ibus.Fire(UnknownMessage{});
    EXPECT_EQ(calls, 1);
    // There is one warning for the subscription and none for the Fire. The text must match
    // exactly, including the type name in the readable form that GCC and Clang tools give to an
    // unnamed namespace.
    EXPECT_EQ(log.lines(engine::LogLevel::Warning),
              (std::vector<std::string>{"[MessageBus] Message with type (anonymous namespace)::UnknownMessage was not "
                                        "defined and will added to cache."}));
    ibus.DefineMessage<UnknownMessage>();  // already has a list: no effect
    ibus.Fire(UnknownMessage{});
    EXPECT_EQ(calls, 2);
}

TEST_F(MessageBusTest, InitializeDropsEarlierListeners) {
    Listener a{"old"}, b{"new"};
    ibus.AddListener<PingMessage>(&a, &Listener::OnPing);
    MessageBus next;
    // This is a different bus object, yet its Initialize drops the listener added through ibus,
    // and the Fire on ibus then reaches the one added through next.
    next.Initialize();
    next.AddListener<PingMessage>(&b, &Listener::OnPing);
    ibus.Fire(PingMessage{});
    EXPECT_EQ(g_calls, (std::vector<std::string>{"new0"}));
}

TEST_F(MessageBusTest, DefaultFireGivesEachListenerItsOwnMessage) {
    std::vector<const PingMessage*> seen;
    for (int i = 0; i < 2; ++i)
        ibus.AddListener<PingMessage>([&](const PingMessage& m) {
            // Only the number of entries is checked later. Messages that do not live at the same
            // time may have equal addresses, so comparing them would prove nothing.
            seen.push_back(&m);
            const_cast<PingMessage&>(m).value = 9;  // a fresh one comes to the next listener
            g_calls.push_back(std::to_string(m.value));
        });
    ibus.Fire<PingMessage>();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"9", "9"}));
}

TEST_F(MessageBusTest, ThrowingListenerStopsDeliveryAndReachesFirer) {
    ibus.AddListener<PingMessage>([](const PingMessage&) { throw std::runtime_error("listener failed"); });
    Listener after{"after"};
    ibus.AddListener<PingMessage>(&after, &Listener::OnPing);
    // The exception passes through Fire to the caller, and the listeners behind the throwing one
    // are not called.
    EXPECT_THROW(ibus.Fire(PingMessage{}), std::runtime_error);
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(MessageBusTest, EmptyEntriesAreRemovedDuringFire) {
    ibus.AddListener<PingMessage>(std::function<void(const PingMessage&)>{});
    Listener a{"a"};
    ibus.AddListener<PingMessage>(&a, &Listener::OnPing);
    // An empty function is accepted and counted when it is added; Fire drops it on reaching it.
    // Unlike a listener that removes itself, this removal must not make the next one miss the
    // message, so a is still called.
    EXPECT_EQ(MessageBus::ListenerCount(typeid(PingMessage)), 2u);
    ibus.Fire(PingMessage{});
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a0"}));
    EXPECT_EQ(MessageBus::ListenerCount(typeid(PingMessage)), 1u);
}

TEST_F(MessageBusTest, SubscriptionsUnsubscribeWhenDestroyed) {
    Listener a{"a"};
    {
        // The ids collected here are removed when the block ends, so the second Fire finds no
        // listener and the count is back to 0.
        Subscriptions subs;
        subs += ibus.AddListener<PingMessage>(&a, &Listener::OnPing);
        subs += ibus.AddListener<PingMessage>([](const PingMessage&) { g_calls.push_back("lambda"); });
        ibus.Fire(PingMessage{});
    }
    ibus.Fire(PingMessage{});
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a0", "lambda"}));
    EXPECT_EQ(MessageBus::ListenerCount(typeid(PingMessage)), 0u);
}

namespace {

class ListeningComponent : public engine::Component {
public:
    void OnPing(const PingMessage&) { g_calls.push_back("component"); }
};

}  // namespace

TEST_F(MessageBusTest, DestroyedComponentIsNeverCalled) {
    auto& object = engine::GameObject::create("Listener");
    auto& component = object.add<ListeningComponent>();
    ibus.AddListener<PingMessage>(&component, &ListeningComponent::OnPing);
    ibus.Fire(PingMessage{});
    // No RemoveListener is called, so the component's own end must take its entry off the list
    // before the next Fire.
    object.destroyImmediate();
    ibus.Fire(PingMessage{});
    EXPECT_EQ(g_calls, (std::vector<std::string>{"component"}));
    EXPECT_EQ(MessageBus::ListenerCount(typeid(PingMessage)), 0u);
}

TEST_F(MessageBusTest, ContainerSetupInitialisesTheBusUnderItsContract) {
    using Blendora::SimpleDI::DiContainer;
    Listener before{"before"};
    ibus.AddListener<PingMessage>(&before, &Listener::OnPing);
    DiContainer::Register<IMessageBus, MessageBus>().AsSingleton();
    // The container sets up its singleton bus here, which resets the shared lists. The listener
    // named before is gone from this point, and only after gets the message.
    DiContainer::PostProcess();
    IMessageBus* fromContainer = DiContainer::Get<IMessageBus>();
    ASSERT_NE(fromContainer, nullptr);
    // Adding and removing must also work with a pointer to a derived object and a method of its
    // base class.
    struct Derived : Listener {};
    Derived after;
    after.name = "after";
    fromContainer->AddListener(&after, &Listener::OnPing);  // message type taken from the method
    fromContainer->Fire(PingMessage{{}, 1});
    EXPECT_EQ(g_calls, (std::vector<std::string>{"after1"}));
    fromContainer->RemoveListener(&after, &Listener::OnPing);
    EXPECT_EQ(MessageBus::ListenerCount(typeid(PingMessage)), 0u);
}

TEST_F(MessageBusTest, DestroyingABusDropsEveryListener) {
    Listener a{"a"};
    {
        // This bus is never initialised in the test. Its destruction must still empty the lists of
        // both the registered and the unregistered type, which the Fires through ibus confirm.
        MessageBus finished;
        finished.AddListener<PingMessage>(&a, &Listener::OnPing);
        finished.AddListener<UnknownMessage>([](const UnknownMessage&) { g_calls.push_back("unknown"); });
    }
    ibus.Fire(PingMessage{});
    ibus.Fire(UnknownMessage{});
    EXPECT_TRUE(g_calls.empty());
}
