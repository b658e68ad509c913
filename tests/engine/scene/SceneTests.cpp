/*
 * Tests the life of scene objects: the order of component hooks, deferred destruction, activation,
 * scene loading and extension, lookup and templates. Recorder components write each hook as a
 * string through g_calls into the running fixture's list. Tests drive the manager by hand with
 * frame() and compare that list, or query handles and lookups.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/scene/SceneManager.h"
#include "tests/support/Globals.h"

using namespace engine;

namespace {

// Points at the running fixture's `calls`, and is null outside a test, when note() records
// nothing.
std::vector<std::string>* g_calls = nullptr;

class Recorder : public Component {
public:
    explicit Recorder(std::string id) : _id(std::move(id)) {}
    std::string id() const { return _id; }

protected:
    void awake() override { note("awake"); }
    void onEnable() override { note("enable"); }
    void start() override { note("start"); }
    void update() override { note("update"); }
    void onDisable() override { note("disable"); }
    void onDestroy() override { note("destroy"); }
    void onApplicationQuit() override { note("quit"); }

private:
    // Entries have the form id:hook, so Recorder("a") waking gives "a:awake".
    void note(const char* what) {
        if (g_calls) g_calls->push_back(_id + ":" + what);
    }
    std::string _id;
};

class SceneTest : public testing_support::FreshGlobals {
protected:
    void SetUp() override {
        FreshGlobals::SetUp();
        g_calls = &calls;
    }
    void TearDown() override {
        // The base teardown runs first, so hooks it may fire still have a list to write to. The
        // pointer is cleared before the fixture and its vector go away.
        FreshGlobals::TearDown();
        g_calls = nullptr;
    }
    // The order matters: a pending scene is built before the updates, so it takes part in the same
    // frame, and destroyed objects are removed last.
    void frame() {
        SceneManager::processPendingLoad();
        SceneManager::update();
        SceneManager::lateUpdate();
        SceneManager::flushDestroyed();
    }
    std::vector<std::string> calls;
};

}  // namespace

TEST_F(SceneTest, HooksRunInLifecycleOrder) {
    auto& o = GameObject::create("A");
    o.add<Recorder>("a");
    frame();
    frame();
    o.destroy();
    // The five entries are awake, enable, start and two updates; destroy() has added none yet.
    EXPECT_EQ(calls.size(), 5u);  // destroy is deferred to the end of the frame
    // Adds disable and destroy but no third update, so an object marked for destruction is already
    // skipped by the update pass.
    frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"a:awake", "a:enable", "a:start", "a:update", "a:update",
                                               "a:disable", "a:destroy"}));
}

TEST_F(SceneTest, InactiveObjectWakesWhenActivated) {
    auto& parent = GameObject::create("P");
    parent.setActive(false);
    // The child is active itself, yet the inactive parent holds back even its awake.
    auto& child = GameObject::create("C", &parent);
    child.add<Recorder>("c");
    frame();
    EXPECT_TRUE(calls.empty());
    parent.setActive(true);
    frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"c:awake", "c:enable", "c:start", "c:update"}));
}

TEST_F(SceneTest, HandleReportsDestroyedTarget) {
    auto& o = GameObject::create("A");
    auto& r = o.add<Recorder>("a");
    Handle<GameObject> ho = o.handle();
    Handle<Recorder> hr = r.handleAs<Recorder>();
    EXPECT_TRUE(ho.alive());
    EXPECT_EQ(hr.lock(), &r);
    o.destroy();
    // After this frame the references `o` and `r` dangle, so only the handles may be used.
    frame();
    EXPECT_FALSE(ho.alive());
    EXPECT_EQ(hr.lock(), nullptr);
}

TEST_F(SceneTest, SceneLoadKeepsPersistentObjects) {
    SceneManager::registerScene("First", [](Scene&) { GameObject::create("Temp").add<Recorder>("t"); });
    SceneManager::registerScene("Second", [](Scene&) { GameObject::create("Other"); });
    ASSERT_TRUE(SceneManager::loadSceneNow("First"));
    auto& kept = GameObject::create("Kept");
    kept.add<Recorder>("k");
    // Without this call the object would go with the scene "First", as "Temp" does.
    kept.dontDestroyOnLoad();
    Handle<GameObject> temp = SceneManager::findObject("Temp")->handle();
    // Only queues the load; processPendingLoad() inside frame() carries it out, whereas
    // loadSceneNow() builds the scene before returning.
    ASSERT_TRUE(SceneManager::loadScene("Second"));
    frame();
    EXPECT_FALSE(temp.alive());
    EXPECT_NE(SceneManager::findObject("Kept"), nullptr);
    EXPECT_NE(SceneManager::findObject("Other"), nullptr);
    EXPECT_EQ(SceneManager::activeScene().name(), "Second");
}

// Additions belong to the registration, not to one load, so both loads run board, sound, more in
// the order they were added.
TEST_F(SceneTest, AnExtendedSceneBuildsItsAdditionsAfterItselfOnEveryLoadUntilRegisteredAgain) {
    std::vector<std::string> built;
    SceneManager::registerScene("Board", [&](Scene&) { built.push_back("board"); });
    ASSERT_TRUE(SceneManager::extendScene("Board", [&](Scene& scene) {
        built.push_back("sound");
        GameObject::createIn(scene, "Sound");
    }));
    ASSERT_TRUE(SceneManager::extendScene("Board", [&](Scene&) { built.push_back("more"); }));
    ASSERT_TRUE(SceneManager::loadSceneNow("Board"));
    ASSERT_TRUE(SceneManager::loadSceneNow("Board"));
    EXPECT_EQ(built, (std::vector<std::string>{"board", "sound", "more", "board", "sound", "more"}));
    EXPECT_NE(SceneManager::findObject("Sound"), nullptr);

    // Registering the name again replaces the builder and drops both additions, so the next load
    // records only "again".
    SceneManager::registerScene("Board", [&](Scene&) { built.push_back("again"); });
    built.clear();
    ASSERT_TRUE(SceneManager::loadSceneNow("Board"));
    EXPECT_EQ(built, (std::vector<std::string>{"again"}));

    LogCapture log;
    EXPECT_FALSE(SceneManager::extendScene("Nowhere", [](Scene&) {}));
    EXPECT_TRUE(log.contains(LogLevel::Error, "[SceneManager] Scene 'Nowhere' is not registered."));
}

TEST_F(SceneTest, UnknownSceneIsALoggedFailure) {
    LogCapture log;
    // An unknown name is refused at the request itself, with no frame needed.
    EXPECT_FALSE(SceneManager::loadScene("Nowhere"));
    EXPECT_TRUE(log.contains(LogLevel::Error, "[SceneManager] Scene 'Nowhere' is not registered."));
}

TEST_F(SceneTest, FindByPathSeesInactiveChildren) {
    auto& root = GameObject::create("Root");
    auto& a = GameObject::create("A", &root);
    auto& b = GameObject::create("B", &a);
    a.setActive(false);
    // The path is followed child by child from `root`, and the inactive A does not block it. The
    // global lookup below misses B because its parent is inactive, though B itself was never
    // switched off.
    EXPECT_EQ(root.find("A/B"), &b);
    EXPECT_EQ(root.find("A/X"), nullptr);
    EXPECT_EQ(SceneManager::findObject("B"), nullptr);  // global lookup sees active objects only
}

TEST_F(SceneTest, TemplatesInstantiateByPathAndMissingOnesLog) {
    Templates::registerTemplate("Prefabs/Thing", [](GameObject& root) { root.add<Recorder>("thing"); });
    GameObject* made = Templates::instantiate("Prefabs/Thing");
    ASSERT_NE(made, nullptr);
    // The new object is named after the last part of the path: "Prefabs/Thing" gives "Thing".
    EXPECT_EQ(made->name(), "Thing");
    EXPECT_NE(made->get<Recorder>(), nullptr);
    LogCapture log;
    EXPECT_EQ(Templates::instantiate("Prefabs/Missing"), nullptr);
    EXPECT_EQ(log.count(LogLevel::Error), 1u);
}

// Adding a component inside update() wakes and enables it at once, but its first update waits for
// the next frame. The `done` flag keeps the spawner to a single Recorder.
TEST_F(SceneTest, ComponentAddedDuringUpdateStartsNextFrame) {
    struct Spawner : Component {
        bool done = false;
        void update() override {
            if (!done) {
                done = true;
                gameObject().add<Recorder>("late");
            }
        }
    };
    GameObject::create("S").add<Spawner>();
    frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"late:awake", "late:enable"}));
    frame();
    EXPECT_EQ(calls.back(), "late:update");
}

TEST_F(SceneTest, ReparentingUnderInactiveParentDisables) {
    auto& off = GameObject::create("Off");
    off.setActive(false);
    auto& o = GameObject::create("O");
    o.add<Recorder>("o");
    o.setParent(&off);
    // No frame has run: awake and enable happen inside add(), and disable inside setParent().
    // There is no start, since that needs a frame.
    EXPECT_EQ(calls, (std::vector<std::string>{"o:awake", "o:enable", "o:disable"}));
    EXPECT_EQ(off.childCount(), 1u);
    // Only "Off" remains a root; "O" left the root list when it gained a parent.
    EXPECT_EQ(SceneManager::activeScene().roots().size(), 1u);
}
