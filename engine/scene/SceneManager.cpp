/*
 * Keeps the scene builders, the active and persistent scenes and the queues of pending work in one
 * World, and runs the frame passes over them. A load tears down the active scene, flushes queued
 * destruction, then builds the replacement. Passes first take a snapshot of component handles and
 * lock each one before use, because hooks may create, disable or destroy objects while the pass
 * runs. Destroy requests wait in the queues until flushDestroyed(). Templates are a separate table
 * of builders that fill one new object.
 */
#include "engine/scene/SceneManager.h"

#include <algorithm>
#include <map>

#include "engine/globals/GlobalResets.h"
#include "engine/log/Log.h"

namespace engine {
namespace {

struct World {
    // The transparent comparator lets hasScene() look up a string_view without building a string.
    std::map<std::string, SceneManager::Builder, std::less<>> builders;
    std::unique_ptr<Scene> active = std::make_unique<Scene>("Untitled");
    std::unique_ptr<Scene> persistent = std::make_unique<Scene>("DontDestroyOnLoad");
    std::string pendingLoad;
    // Handles rather than pointers: a target that dies before the flush locks to null and is
    // skipped.
    std::vector<Handle<GameObject>> pendingObjects;
    std::vector<Handle<Component>> pendingComponents;
    // Lent to update() and lateUpdate() so that its capacity is reused from frame to frame.
    std::vector<Handle<Component>> passBuffer;
};

World& world() {
    static World w;
    return w;
}

std::map<std::string, Templates::Builder, std::less<>>& templates() {
    static std::map<std::string, Templates::Builder, std::less<>> t;
    return t;
}

// Depth first, an object's components before its children's. An inactive or destroyed object cuts
// off its whole subtree.
void collect(GameObject& o, std::vector<Handle<Component>>& out) {
    if (!o.activeSelf() || o.destroyed()) return;
    for (auto& c : o.components()) out.push_back(c->handle());
    for (size_t i = 0; i < o.childCount(); ++i) collect(*o.child(i), out);
}

void collectAll(std::vector<Handle<Component>>& out) {
    out.clear();
    auto& w = world();
    for (auto& r : w.active->roots()) collect(*r, out);
    for (auto& r : w.persistent->roots()) collect(*r, out);
}

GameObject* findIn(GameObject& o, const std::function<bool(GameObject&)>& match) {
    if (!o.activeSelf() || o.destroyed()) return nullptr;
    if (match(o)) return &o;
    for (size_t i = 0; i < o.childCount(); ++i)
        if (auto* f = findIn(*o.child(i), match)) return f;
    return nullptr;
}

// The active scene is searched before the persistent one, so it wins when both hold a match.
GameObject* findActive(const std::function<bool(GameObject&)>& match) {
    auto& w = world();
    for (Scene* s : {w.active.get(), w.persistent.get()})
        for (auto& r : s->roots())
            if (auto* f = findIn(*r, match)) return f;
    return nullptr;
}

// Takes the last root afresh each round instead of iterating, since hooks can change the list. The
// loop ends only because destroyImmediate() removes the object from its scene's roots.
void destroyRoots(Scene& scene) {
    // Hooks first (they may still look around), then free.
    while (!scene.roots().empty()) scene.roots().back()->destroyImmediate();
}

}  // namespace

void SceneManager::registerScene(const std::string& name, Builder builder) {
    world().builders[name] = std::move(builder);
}

bool SceneManager::extendScene(const std::string& name, Builder builder) {
    auto& w = world();
    auto it = w.builders.find(name);
    if (it == w.builders.end()) {
        Log::error("[SceneManager] Scene '" + name + "' is not registered.");
        return false;
    }
    // The old builder is moved into the closure before the closure replaces it, so additions nest:
    // after extending with A and then B, a load runs the scene's builder, A, B. An empty addition
    // is skipped.
    it->second = [first = std::move(it->second), then = std::move(builder)](Scene& scene) {
        first(scene);
        if (then) then(scene);
    };
    return true;
}

bool SceneManager::hasScene(std::string_view name) { return world().builders.count(name) > 0; }

bool SceneManager::loadScene(const std::string& name) {
    if (!hasScene(name)) {
        Log::error("[SceneManager] Scene '" + name + "' is not registered.");
        return false;
    }
    // One slot: a later request before the next frame replaces an earlier one.
    world().pendingLoad = name;
    return true;
}

bool SceneManager::loadPending() { return !world().pendingLoad.empty(); }

bool SceneManager::loadSceneNow(const std::string& name) {
    auto& w = world();
    auto it = w.builders.find(name);
    if (it == w.builders.end()) {
        Log::error("[SceneManager] Scene '" + name + "' is not registered.");
        return false;
    }
    Builder builder = it->second;  // a builder may register scenes
    // Cleared before the teardown, so an older request is dropped while one made by a teardown
    // hook or by the builder survives for the next processPendingLoad().
    w.pendingLoad.clear();
    destroyRoots(*w.active);
    // Finishes the destruction that the hooks queued while the old Scene still exists.
    flushDestroyed();
    // Installed before the builder runs, so activeScene() already answers the new scene inside it.
    w.active = std::make_unique<Scene>(name);
    builder(*w.active);
    return true;
}

Scene& SceneManager::activeScene() { return *world().active; }
Scene& SceneManager::persistentScene() { return *world().persistent; }

GameObject* SceneManager::findObject(std::string_view name) {
    return findActive([&](GameObject& o) { return o.name() == name; });
}

GameObject* SceneManager::findWithTag(std::string_view tag) {
    return findActive([&](GameObject& o) { return o.tag() == tag; });
}

// Indexed with the size read anew each step, because visit may add roots; one appended to the
// scene being walked is visited too.
void SceneManager::forEachRoot(const std::function<void(GameObject&)>& visit) {
    auto& w = world();
    for (Scene* s : {w.active.get(), w.persistent.get()})
        for (size_t i = 0; i < s->roots().size(); ++i) {
            GameObject& r = *s->roots()[i];
            if (!r.destroyed()) visit(r);
        }
}

void SceneManager::processPendingLoad() {
    auto& w = world();
    if (w.pendingLoad.empty()) return;
    // The name must leave pendingLoad first: loadSceneNow() takes it by reference and clears
    // pendingLoad before it names the new Scene.
    std::string name = std::move(w.pendingLoad);
    w.pendingLoad.clear();
    loadSceneNow(name);
}

void SceneManager::update() {
    auto& buffer = world().passBuffer;
    collectAll(buffer);
    std::vector<Handle<Component>> pass;
    pass.swap(buffer);  // a hook may start a nested pass (a scene load); keep ours apart
    for (auto& h : pass) {
        Component* c = h.lock();
        if (!c || !c->isActiveAndEnabled() || !c->_awoken) continue;
        if (!c->_started) {
            // Set before the call, so a nested pass begun inside start() does not start the
            // component again.
            c->_started = true;
            c->start();
            // start() may have destroyed or disabled the component, so the handle is asked before
            // the pointer is touched again.
            if (!h.alive() || !c->isActiveAndEnabled()) continue;
        }
        c->update();
    }
    pass.clear();
    // Hands the emptied vector back with its capacity for the next pass.
    buffer.swap(pass);
}

void SceneManager::lateUpdate() {
    auto& buffer = world().passBuffer;
    collectAll(buffer);
    std::vector<Handle<Component>> pass;
    pass.swap(buffer);
    for (auto& h : pass) {
        Component* c = h.lock();
        // A component that has not been through start() waits: one added during this frame's
        // update() gets its first lateUpdate() after the next update() has started it.
        if (!c || !c->isActiveAndEnabled() || !c->_started) continue;
        c->lateUpdate();
    }
    pass.clear();
    buffer.swap(pass);
}

void SceneManager::sendApplicationPause(bool paused) {
    std::vector<Handle<Component>> pass;
    collectAll(pass);
    // Asks whether the object is active rather than isActiveAndEnabled(), so the component's own
    // enabled state is not consulted.
    for (auto& h : pass)
        if (Component* c = h.lock(); c && !c->_destroyRequested && c->gameObject().activeInHierarchy())
            c->onApplicationPause(paused);
}

void SceneManager::sendApplicationQuit() {
    std::vector<Handle<Component>> pass;
    collectAll(pass);
    for (auto& h : pass)
        if (Component* c = h.lock(); c && !c->_destroyRequested && c->gameObject().activeInHierarchy())
            c->onApplicationQuit();
}

void SceneManager::requestDestroy(GameObject& object) {
    object._destroyRequested = true;
    // Pending components of a destroyed object go with it.
    world().pendingObjects.push_back(object.handle());
}

void SceneManager::requestDestroy(Component& component) {
    world().pendingComponents.push_back(component.handle());
}

void SceneManager::flushDestroyed() {
    auto& w = world();
    // Hooks may request more destruction; loop until nothing is pending.
    while (!w.pendingObjects.empty() || !w.pendingComponents.empty()) {
        // The queue is moved out because hooks may push to it during the loop. A component queued
        // twice is handled once: its second handle locks to null after the kill below.
        auto components = std::move(w.pendingComponents);
        w.pendingComponents.clear();
        for (auto& h : components) {
            Component* c = h.lock();
            if (!c) continue;
            GameObject& owner = c->gameObject();
            if (c->_enabledCalled) {
                // Cleared before the hook, so onDisable() is not delivered a second time for the
                // same enable.
                c->_enabledCalled = false;
                c->onDisable();
            }
            c->onDestroy();
            // Killed before the erase frees the component, so handles already answer null while
            // its destructor runs.
            c->_life.kill();
            auto& list = owner._components;
            // Looked up after the hooks, which may have added or removed components and shifted
            // positions.
            auto it = std::find_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; });
            if (it != list.end()) list.erase(it);
        }
        auto objects = std::move(w.pendingObjects);
        w.pendingObjects.clear();
        for (auto& h : objects) {
            GameObject* o = h.lock();
            if (!o) continue;
            o->_destroyRequested = false;  // let the hooks run as for a live object
            o->destroyImmediate();
        }
    }
}

void SceneManager::unloadAll() {
    auto& w = world();
    w.pendingLoad.clear();
    destroyRoots(*w.active);
    destroyRoots(*w.persistent);
    flushDestroyed();
    // The active Scene is replaced, while the persistent one is emptied and stays the same object.
    w.active = std::make_unique<Scene>("Untitled");
}

void SceneManager::reset() {
    // The teardown comes first because its hooks may still register scenes, which the clear below
    // then forgets.
    unloadAll();
    world().builders.clear();
}

void Templates::registerTemplate(const std::string& path, Builder builder) {
    templates()[path] = std::move(builder);
}

bool Templates::has(std::string_view path) { return templates().count(path) > 0; }

GameObject* Templates::instantiate(const std::string& path, GameObject* parent) {
    auto it = templates().find(path);
    if (it == templates().end()) {
        Log::error("[Templates] No template at resource path '" + path + "'.");
        return nullptr;
    }
    // For "ui/Panel" the slash is at 2 and the name is "Panel"; a path without a slash is used
    // whole.
    size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    GameObject& root = GameObject::create(name, parent);
    // Copied so that a builder which registers its own path again does not replace the function
    // being run.
    Builder builder = it->second;
    builder(root);
    return &root;
}

void Templates::clear() { templates().clear(); }

}  // namespace engine

namespace {
[[maybe_unused]] const bool kResetRegistered1 =
    engine::GlobalResets::add(engine::ResetStage::Scenes, "engine::SceneManager", &engine::SceneManager::reset);
[[maybe_unused]] const bool kResetRegistered2 =
    engine::GlobalResets::add(engine::ResetStage::Interface, "engine::Templates", &engine::Templates::clear);
}  // namespace
