/*
 * Exercises the static DiContainer, and a DiRoot that drives it, through small services that write
 * to a shared call log when they are built, initialised, ticked or destroyed. Registration binds a
 * class to its contracts, PostProcess fills injected members and runs Initialize, and Update ticks
 * what was set up. Tests compare the log with an exact sequence, so the order of calls is checked
 * as well as their presence. The log outlives a single test, so the fixture empties it before each
 * one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/di/DiContainer.h"
#include "core/di/DiRoot.h"
#include "engine/log/Log.h"
#include "engine/scene/SceneManager.h"
#include "tests/support/Globals.h"

using namespace Blendora::SimpleDI;
using Blendora::SimpleDI::ReservedInterfaces::IInitializable;
using Blendora::SimpleDI::ReservedInterfaces::IUpdatable;

namespace {

// Compared as a whole, so an extra call fails a test just as a missing one does.
std::vector<std::string> g_calls;
void note(const std::string& s) { g_calls.push_back(s); }

namespace svc {

class IFirst {
public:
    virtual ~IFirst() = default;
};
class ISecond {
public:
    virtual ~ISecond() = default;
};

// Two interfaces, initialised and ticked: one object whichever contract is used.
class Both final : public IFirst, public ISecond, public IInitializable, public IUpdatable {
public:
    Both() { note("ctor Both"); }
    ~Both() override { note("dtor Both"); }
    void Initialize() override { note("init Both"); }
    void Update() override { note("tick Both"); }
};

// Has no contract besides the two reserved interfaces, so registering it by its interfaces leaves
// nothing to look it up under.
class OnlyReserved final : public IInitializable, public IUpdatable {
public:
    void Initialize() override { note("init OnlyReserved"); }
    void Update() override { note("tick OnlyReserved"); }
};

class Listed final : public IFirst, public ISecond {
public:
    using Interfaces = InterfaceList<IFirst, ISecond>;
};

class Leaf : public IInitializable {
public:
    Leaf() { note("ctor Leaf"); }
    void Initialize() override { note("init Leaf"); }
};

// Registered before Leaf but injects it: Leaf must be initialised first.
class Uses : public IInitializable {
public:
    // Being a member, the function may name private fields, and its body may refer to fields
    // declared further down the class.
    static constexpr auto Inject() { return injectList(&Uses::_leaf, &Uses::_missing); }
    Uses() { note("ctor Uses"); }
    // Logs the state of the pointer at the time of the call, which shows that injection comes
    // before Initialize.
    void Initialize() override { note(std::string("init Uses leaf=") + (_leaf ? "set" : "null")); }
    Leaf* leaf() const { return _leaf; }
    IFirst* missing() const { return _missing; }

private:
    Leaf* _leaf = nullptr;
    IFirst* _missing = reinterpret_cast<IFirst*>(1);  // must be overwritten with null
};

class CycleB;
class CycleA : public IInitializable {
public:
    static constexpr auto Inject() { return injectList(&CycleA::b); }
    void Initialize() override { note("init A"); }
    CycleB* b = nullptr;
    bool initialised = false;
};
class CycleB : public IInitializable {
public:
    static constexpr auto Inject() { return injectList(&CycleB::a); }
    // Looks through a into A's own b, so the text tells whether A had been filled when B was
    // initialised. A null a also reads as unset.
    void Initialize() override { note(std::string("init B, A's b ") + (a && a->b ? "set" : "unset")); }
    CycleA* a = nullptr;
};

// The data-member form of the list: members declared before it.
class DataMemberList {
public:
    Leaf* leaf = nullptr;
    static constexpr auto Inject = injectList(&DataMemberList::leaf);
};

class Ticker : public IUpdatable {
public:
    ~Ticker() override { note("dtor Ticker"); }
    void Update() override { note("tick Ticker"); }
};

// Empties the container from inside its own tick, so the object has to outlive its registration
// until Update returns.
class ClearsOnTick : public IUpdatable {
public:
    ~ClearsOnTick() override { note("dtor ClearsOnTick"); }
    void Update() override {
        DiContainer::Clear();
        note("after Clear");  // still alive for the rest of its own call
    }
};

}  // namespace svc

class DiContainerTest : public testing_support::FreshGlobals {
protected:
    // The log is emptied after the base set-up, so nothing written during that step ends up in a
    // test's expected list.
    void SetUp() override {
        FreshGlobals::SetUp();
        g_calls.clear();
    }
};

}  // namespace

TEST_F(DiContainerTest, InterfacesForOneClassShareOneObjectInitialisedAndTickedOnce) {
    DiContainer::RegisterInterfacesFor<svc::Both, svc::IFirst, svc::ISecond>().AsSingleton();
    DiContainer::PostProcess();
    auto* first = DiContainer::Get<svc::IFirst>();
    auto* second = DiContainer::Get<svc::ISecond>();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The two pointers have different base types, so both are cast back to the concrete class
    // before their addresses are compared.
    EXPECT_EQ(dynamic_cast<svc::Both*>(first), dynamic_cast<svc::Both*>(second));
    EXPECT_FALSE(DiContainer::Has<svc::Both>());  // the class itself is no contract
    DiContainer::Update();
    // Two bindings lead to this object, yet it is initialised and ticked once: the work is done
    // per object, not per binding.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"ctor Both", "init Both", "tick Both"}));
}

TEST_F(DiContainerTest, InterfacesCanBeListedOnTheClass) {
    DiContainer::RegisterInterfacesFor<svc::Listed>().AsSingleton();
    EXPECT_TRUE(DiContainer::Has<svc::IFirst>());
    EXPECT_TRUE(DiContainer::Has<svc::ISecond>());
}

TEST_F(DiContainerTest, ClassWithOnlyReservedInterfacesIsBoundNowhere) {
    DiContainer::RegisterInterfacesFor<svc::OnlyReserved>().AsSingleton();
    DiContainer::PostProcess();
    DiContainer::Update();
    engine::LogCapture log;
    EXPECT_EQ(DiContainer::Get<svc::OnlyReserved>(), nullptr);
    EXPECT_TRUE(log.contains(engine::LogLevel::Error,
                             "[DiContainer] Bindings for " + std::string("(anonymous namespace)::svc::OnlyReserved") +
                                 " were not found"));
    // The constructor of OnlyReserved logs nothing, so the empty log shows that neither Initialize
    // nor Update ran, not that no object was built.
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(DiContainerTest, DuplicateBindingThrowsNamingKeyContractAndImplementation) {
    DiContainer::Register<svc::IFirst, svc::Listed>();
    try {
        DiContainer::Register<svc::IFirst, svc::Both>();
        FAIL() << "no exception";
    } catch (const DiException& e) {
        // The text names the refused implementation, Both, and not the Listed that already holds
        // the contract.
        EXPECT_STREQ(e.what(),
                     "Container already has dependency with key '': (anonymous namespace)::svc::IFirst -> "
                     "(anonymous namespace)::svc::Both");
    }
    // A key opens a separate slot, so the same contract can be bound again under another one.
    EXPECT_NO_THROW(DiContainer::Register<svc::IFirst>("other"));
    // The failing call changed nothing: the first binding is still the one set up.
    EXPECT_NE(dynamic_cast<svc::Listed*>(DiContainer::Get<svc::IFirst>()), nullptr);
}

TEST_F(DiContainerTest, InterfacesBoundBeforeADuplicateStayBound) {
    DiContainer::Register<svc::ISecond, svc::Listed>();
    // IFirst is bound first, then ISecond meets the existing binding and throws. Nothing is rolled
    // back, so a caller that catches this is left with a partly registered class. The extra
    // parentheses keep the commas of the template arguments from splitting the macro's arguments.
    EXPECT_THROW((DiContainer::RegisterInterfacesFor<svc::Both, svc::IFirst, svc::ISecond>()), std::logic_error);
    EXPECT_TRUE(DiContainer::Has<svc::IFirst>());
}

TEST_F(DiContainerTest, ConstructorsAtRegistrationInitialiseDependenciesFirst) {
    DiContainer::Register<svc::Uses>().AsSingleton();
    DiContainer::Register<svc::Leaf>().AsSingleton();
    // Marks the border between two phases: AsSingleton has already run the constructors, while
    // Initialize waits for PostProcess.
    note("installed");
    engine::LogCapture log;
    DiContainer::PostProcess();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"ctor Uses", "ctor Leaf", "installed", "init Leaf",
                                                 "init Uses leaf=set"}));
    auto* uses = DiContainer::Get<svc::Uses>();
    EXPECT_EQ(uses->leaf(), DiContainer::Get<svc::Leaf>());
    // A contract without a binding gives null and an error line, but does not stop Uses from being
    // initialised.
    EXPECT_EQ(uses->missing(), nullptr);
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "Bindings for (anonymous namespace)::svc::IFirst were not found"));
}

TEST_F(DiContainerTest, NonSingletonIsMadeOnceAtSetup) {
    // Without AsSingleton nothing is built at registration. The first Get builds and initialises
    // the object, even with no PostProcess, and the second returns the same one.
    DiContainer::Register<svc::Leaf>();
    EXPECT_TRUE(g_calls.empty());
    auto* a = DiContainer::Get<svc::Leaf>();
    auto* b = DiContainer::Get<svc::Leaf>();
    EXPECT_EQ(a, b);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"ctor Leaf", "init Leaf"}));
}

TEST_F(DiContainerTest, CycleFillsBothAndSecondSeesFirstBeforeItIsFilled) {
    DiContainer::Register<svc::CycleA>().AsSingleton();
    DiContainer::Register<svc::CycleB>().AsSingleton();
    DiContainer::PostProcess();
    auto* a = DiContainer::Get<svc::CycleA>();
    auto* b = DiContainer::Get<svc::CycleB>();
    EXPECT_EQ(a->b, b);
    EXPECT_EQ(b->a, a);
    // Setting up A leads to B first. B receives its pointer to A while A's b is still null, and is
    // initialised in that state; then A is filled and initialised. A service in a cycle therefore
    // can't count on its partner being ready inside Initialize.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"init B, A's b unset", "init A"}));
}

TEST_F(DiContainerTest, DataMemberInjectList) {
    DiContainer::Register<svc::Leaf>().AsSingleton();
    DiContainer::Register<svc::DataMemberList>().AsSingleton();
    DiContainer::PostProcess();
    EXPECT_EQ(DiContainer::Get<svc::DataMemberList>()->leaf, DiContainer::Get<svc::Leaf>());
}

TEST_F(DiContainerTest, InstancesAreNeverInitialisedNorTicked) {
    auto owned = std::make_shared<svc::OnlyReserved>();
    // A stack object whose destructor logs, so an empty log after Clear shows that the container
    // did not take ownership. Its own line comes when the test returns, after the last check.
    svc::Ticker borrowed;
    DiContainer::RegisterInstance<svc::OnlyReserved>(owned);
    DiContainer::RegisterInstance<svc::Ticker>(borrowed);
    // Passing a ready object to AsSingleton counts as registering an instance, so Leaf is not
    // initialised although it implements IInitializable.
    DiContainer::Register<svc::Leaf>().AsSingleton(std::make_shared<svc::Leaf>());
    // Discards the constructor line that make_shared has just caused.
    g_calls.clear();
    DiContainer::PostProcess();
    DiContainer::Update();
    EXPECT_EQ(DiContainer::Get<svc::OnlyReserved>(), owned.get());
    EXPECT_EQ(DiContainer::Get<svc::Ticker>(), &borrowed);
    EXPECT_NE(DiContainer::Get<svc::Leaf>(), nullptr);
    EXPECT_TRUE(g_calls.empty());
    EXPECT_EQ(DiContainer::UpdatableCount(), 0u);
    DiContainer::Clear();
    EXPECT_TRUE(g_calls.empty());  // borrowed objects are not destroyed by the container
}

TEST_F(DiContainerTest, ClearForgetsAndReleasesEverything) {
    DiContainer::Register<svc::Ticker>().AsSingleton();
    DiContainer::PostProcess();
    DiContainer::Clear();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"dtor Ticker"}));
    DiContainer::Update();  // empty: nothing
    engine::LogCapture log;
    EXPECT_FALSE(DiContainer::Has<svc::Ticker>());
    EXPECT_EQ(DiContainer::Get<svc::Ticker>(), nullptr);
    // Has answers silently, so the single error comes from Get.
    EXPECT_EQ(log.count(engine::LogLevel::Error), 1u);
}

TEST_F(DiContainerTest, TryGetAnswersOptionalServicesWithoutLogging) {
    engine::LogCapture log;
    EXPECT_EQ(DiContainer::TryGet<svc::Leaf>(), nullptr);  // unbound: nothing, and no error line
    EXPECT_TRUE(g_calls.empty());
    DiContainer::Register<svc::Leaf>().AsSingleton();
    // Works before PostProcess too, and hands out the same object as Get.
    svc::Leaf* leaf = DiContainer::TryGet<svc::Leaf>();
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(leaf, DiContainer::Get<svc::Leaf>());
    EXPECT_EQ(log.count(engine::LogLevel::Error), 0u);
}

TEST_F(DiContainerTest, DroppedTickerKeepsTickingUntilClear) {
    DiContainer::Register<svc::Ticker>().AsSingleton();
    DiContainer::PostProcess();
    // Takes away the binding but not the place in the tick list: the log below holds a tick and no
    // destructor line.
    DiContainer::Drop<svc::Ticker>();
    EXPECT_FALSE(DiContainer::Has<svc::Ticker>());
    DiContainer::Update();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"tick Ticker"}));
    engine::LogCapture log;
    DiContainer::Drop<svc::Ticker>("missing key");  // known contract: silent
    // Leaf was never registered in this test, so its contract is unknown and the drop warns.
    // Ticker still counts as known after its binding is gone.
    DiContainer::Drop<svc::Leaf>();
    EXPECT_EQ(log.lines(engine::LogLevel::Warning),
              (std::vector<std::string>{"[DiContainer] Binding for (anonymous namespace)::svc::Leaf was not found"}));
}

TEST_F(DiContainerTest, ServiceClearingTheContainerFromItsTickIsSafe) {
    DiContainer::Register<svc::ClearsOnTick>().AsSingleton();
    DiContainer::Register<svc::Ticker>().AsSingleton();
    DiContainer::PostProcess();
    DiContainer::Update();
    // Clear releases Ticker at once, so it is destroyed before its turn and never ticks.
    // ClearsOnTick is held until its own Update has returned, which puts its destructor last.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"dtor Ticker", "after Clear", "dtor ClearsOnTick"}));
}

namespace {

class TestRoot : public DiRoot {
protected:
    void OnInstall() override {
        note("install");
        DiContainer::Register<svc::Ticker>().AsSingleton();
    }
    void Run() override { note(std::string("run, ticker ") + (DiContainer::Has<svc::Ticker>() ? "bound" : "missing")); }
};

}  // namespace

TEST_F(DiContainerTest, RootInstallsRunsTicksAndClearsWhenDestroyed) {
    auto& object = engine::GameObject::create("Root");
    object.add<TestRoot>();
    // Adding the component is enough to install and set up the services; no scene update has run
    // yet.
    EXPECT_EQ(DiContainer::UpdatableCount(), 1u);
    engine::SceneManager::update();
    // Once the flush has run, the root's end clears the container, hence the closing destructor
    // line and the lost binding.
    object.destroy();
    engine::SceneManager::flushDestroyed();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"install", "run, ticker bound", "tick Ticker", "dtor Ticker"}));
    EXPECT_FALSE(DiContainer::Has<svc::Ticker>());
}
