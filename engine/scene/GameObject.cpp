/*
 * Owns the object tree and drives component hooks as objects are attached, switched on or off,
 * moved and destroyed. Parents hold their children and scenes hold their roots through unique_ptr,
 * so moving an object means taking that pointer out of one list and putting it into another.
 * Activation compares the state in the hierarchy before and after a change and runs hooks only
 * when it differs. Flags on each component pair every onEnable with one onDisable, even when hooks
 * change the state themselves.
 */
#include "engine/scene/GameObject.h"

#include <algorithm>

#include "engine/log/Log.h"
#include "engine/scene/SceneManager.h"

namespace engine {

Transform& Component::transform() const { return _owner->transform(); }

void Component::setEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    // The new flag is kept even when no hook can run now; activateComponents reads it when the
    // object becomes active.
    if (!_owner || _destroyRequested || !_owner->activeInHierarchy()) return;
    if (enabled && _awoken && !_enabledCalled) {
        // Set before the hook runs, so a hook that changes the enabled state sees the right value
        // and onEnable is not raised twice.
        _enabledCalled = true;
        onEnable();
    } else if (!enabled && _enabledCalled) {
        _enabledCalled = false;
        onDisable();
    }
}

bool Component::isActiveAndEnabled() const {
    return _enabled && !_destroyRequested && _owner && _owner->activeInHierarchy();
}

void Component::destroy() {
    if (_destroyRequested) return;
    // Marked at once, so destroyed() is true and get() skips this component before it is actually
    // freed.
    _destroyRequested = true;
    SceneManager::requestDestroy(*this);
}

GameObject::GameObject(std::string name, Scene* scene) : _name(std::move(name)), _scene(scene) {}

GameObject::~GameObject() {
    // Children and components go first so their destructors can still reach their owner.
    _children.clear();
    _components.clear();
    _life.kill();
}

GameObject& GameObject::create(std::string name, GameObject* parent) {
    if (parent) {
        // The constructor is private, so make_unique cannot call it.
        auto owned = std::unique_ptr<GameObject>(new GameObject(std::move(name), parent->_scene));
        owned->_parent = parent;
        // The reference stays valid after the move and when the list grows, because the list holds
        // pointers and the object itself does not move.
        GameObject& ref = *owned;
        parent->_children.push_back(std::move(owned));
        return ref;
    }
    return createIn(SceneManager::activeScene(), std::move(name));
}

GameObject& GameObject::createIn(Scene& scene, std::string name) {
    auto owned = std::unique_ptr<GameObject>(new GameObject(std::move(name), &scene));
    GameObject& ref = *owned;
    scene._roots.push_back(std::move(owned));
    return ref;
}

void GameObject::setLayerRecursively(int layer) {
    _layer = layer;
    for (auto& c : _children) c->setLayerRecursively(layer);
}

bool GameObject::activeInHierarchy() const {
    for (const GameObject* o = this; o; o = o->_parent)
        if (!o->_activeSelf) return false;
    return true;
}

void GameObject::setActive(bool active) {
    if (_activeSelf == active) return;
    // Must be read before the flag changes. Under an inactive parent both readings are false, so
    // no hooks run.
    bool was = activeInHierarchy();
    _activeSelf = active;
    propagateActivation(was, activeInHierarchy());
}

void GameObject::propagateActivation(bool wasActive, bool nowActive) {
    if (wasActive == nowActive || _destroyRequested) return;
    if (nowActive)
        activateComponents();
    else
        deactivateComponents();
}

// Each component gets awake, if it has not had it, and then onEnable before the next one starts;
// children follow after all of this object's components.
void GameObject::activateComponents() {
    // Index walks: a hook may add components or children.
    for (size_t i = 0; i < _components.size(); ++i) {
        Component* c = _components[i].get();
        if (c->_destroyRequested) continue;
        if (!c->_awoken) {
            c->_awoken = true;
            c->awake();
        }
        // awake may have disabled the component or deactivated the object, so everything is
        // checked again. The slot is compared first so that c is read only if it is still there.
        if (i < _components.size() && _components[i].get() == c && c->_enabled && !c->_enabledCalled &&
            activeInHierarchy()) {
            c->_enabledCalled = true;
            c->onEnable();
        }
    }
    for (size_t i = 0; i < _children.size(); ++i) {
        GameObject* ch = _children[i].get();
        if (ch->_activeSelf && activeInHierarchy()) ch->activateComponents();
    }
}

void GameObject::deactivateComponents() {
    for (size_t i = 0; i < _components.size(); ++i) {
        Component* c = _components[i].get();
        // A component that never had onEnable gets no onDisable.
        if (c->_enabledCalled) {
            c->_enabledCalled = false;
            c->onDisable();
        }
    }
    for (size_t i = 0; i < _children.size(); ++i) {
        GameObject* ch = _children[i].get();
        // A child switched off by itself already had its onDisable then, and so did its subtree.
        if (ch->_activeSelf) ch->deactivateComponents();
    }
}

void GameObject::attach(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->_owner = this;
    _components.push_back(std::move(component));
    // On an inactive object the component just waits: activateComponents raises awake when the
    // object first becomes active.
    if (!_destroyRequested && activeInHierarchy()) {
        c->_awoken = true;
        c->awake();
        // awake may have called destroy, or toggled the enabled flag and so already raised
        // onEnable.
        if (c->_enabled && !c->_destroyRequested && !c->_enabledCalled && activeInHierarchy()) {
            c->_enabledCalled = true;
            c->onEnable();
        }
    }
}

GameObject* GameObject::root() {
    GameObject* o = this;
    while (o->_parent) o = o->_parent;
    return o;
}

GameObject* GameObject::child(size_t index) const {
    return index < _children.size() ? _children[index].get() : nullptr;
}

bool GameObject::isChildOf(const GameObject& ancestor) const {
    for (const GameObject* o = _parent; o; o = o->_parent)
        if (o == &ancestor) return true;
    return false;
}

// Hands ownership to the caller but leaves _parent and _scene as they were, so the caller must
// update them and store the pointer; dropping it deletes the object. Null means the object was not
// in its owner's list.
std::unique_ptr<GameObject> GameObject::detachFromOwner() {
    auto& list = _parent ? _parent->_children : _scene->_roots;
    auto it = std::find_if(list.begin(), list.end(), [this](auto& p) { return p.get() == this; });
    if (it == list.end()) return nullptr;
    std::unique_ptr<GameObject> owned = std::move(*it);
    list.erase(it);
    return owned;
}

void GameObject::setSceneRecursive(Scene* scene) {
    _scene = scene;
    for (auto& c : _children) c->setSceneRecursive(scene);
}

void GameObject::setParent(GameObject* newParent, bool keepWorldPosition) {
    if (newParent == _parent) return;
    // A cycle would make every walk up the parents endless.
    if (newParent && (newParent == this || newParent->isChildOf(*this))) {
        Log::error("[GameObject] Cannot parent '" + _name + "' under itself or its own child.");
        return;
    }
    // The world matrix and active state are taken while the old parent still applies.
    glm::mat4 world = _transform.localToWorld();
    bool was = activeInHierarchy();
    std::unique_ptr<GameObject> owned = detachFromOwner();
    if (!owned) return;
    _parent = newParent;
    if (newParent) {
        setSceneRecursive(newParent->_scene);
        newParent->_children.push_back(std::move(owned));
    } else {
        _scene->_roots.push_back(std::move(owned));
    }
    if (keepWorldPosition) {
        // The world matrix is re-expressed in the new parent's space and split up: column 3 is the
        // position, the lengths of the other columns are the scale. With a plain parent at x = 10,
        // an object at world x = 12 gets local x = 2.
        glm::mat4 local = newParent ? newParent->transform().worldToLocal() * world : world;
        _transform.setLocalPosition(glm::vec3(local[3]));
        glm::vec3 sx(local[0]), sy(local[1]), sz(local[2]);
        glm::vec3 scale(glm::length(sx), glm::length(sy), glm::length(sz));
        _transform.setLocalScale(scale);
        // A zero scale on an axis leaves no direction to normalise, so the old local rotation
        // stays.
        if (scale.x > 0 && scale.y > 0 && scale.z > 0)
            _transform.setLocalRotation(glm::quat_cast(glm::mat3(sx / scale.x, sy / scale.y, sz / scale.z)));
    }
    propagateActivation(was, activeInHierarchy());
}

int GameObject::siblingIndex() const {
    const auto& list = _parent ? _parent->_children : _scene->_roots;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return static_cast<int>(i);
    return -1;
}

void GameObject::setSiblingIndex(int index) {
    auto& list = _parent ? _parent->_children : _scene->_roots;
    int current = siblingIndex();
    if (current < 0) return;
    int target = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
    if (target == current) return;
    auto owned = std::move(list[current]);
    list.erase(list.begin() + current);
    // The index is the final position, counted after removal: moving A to 2 in A B C D leaves B C
    // D, then gives B C A D.
    list.insert(list.begin() + target, std::move(owned));
}

// The huge index is clamped to the last position.
void GameObject::setAsLastSibling() { setSiblingIndex(1 << 30); }
void GameObject::setAsFirstSibling() { setSiblingIndex(0); }

// Each part is matched against direct children only, and the first live match is followed without
// backtracking to a sibling of the same name. Empty parts are skipped, so "/a//b" equals "a/b",
// and an empty path gives this object.
GameObject* GameObject::find(std::string_view path) const {
    const GameObject* current = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty()) continue;
        const GameObject* next = nullptr;
        for (auto& c : current->_children)
            if (c->_name == part && !c->_destroyRequested) {
                next = c.get();
                break;
            }
        if (!next) return nullptr;
        current = next;
    }
    return const_cast<GameObject*>(current);
}

// A child's whole subtree is searched before its next sibling, so a deep match in the first child
// beats the second child itself.
GameObject* GameObject::findDeep(std::string_view name) const {
    for (auto& c : _children) {
        if (c->_destroyRequested) continue;
        if (c->_name == name) return c.get();
        if (auto* f = c->findDeep(name)) return f;
    }
    return nullptr;
}

void GameObject::destroy() {
    if (_destroyRequested) return;
    SceneManager::requestDestroy(*this);
}

void GameObject::runDestroyHooks() {
    // onDisable runs through the whole active subtree before the first onDestroy, and onDestroy
    // then goes from parent to children.
    if (activeInHierarchy()) deactivateComponents();
    _destroyRequested = true;
    for (size_t i = 0; i < _components.size(); ++i) {
        Component* c = _components[i].get();
        // A dead token means onDestroy already ran for this component, so it is not raised again.
        if (!c->_life.alive()) continue;
        c->_destroyRequested = true;
        c->onDestroy();
        c->_life.kill();
    }
    for (size_t i = 0; i < _children.size(); ++i) _children[i]->runDestroyHooks();
    _life.kill();
}

void GameObject::destroyImmediate() {
    if (_life.alive()) runDestroyHooks();
    std::unique_ptr<GameObject> owned = detachFromOwner();
    // This frees the object itself, so no member may be touched afterwards.
    owned.reset();
}

void GameObject::dontDestroyOnLoad() {
    if (_parent) {
        Log::warning("[GameObject] Only root objects can be kept across scene loads: " + _name);
        return;
    }
    Scene& keep = SceneManager::persistentScene();
    if (_scene == &keep) return;
    std::unique_ptr<GameObject> owned = detachFromOwner();
    if (!owned) return;
    // The scene changes only after detaching, because detachFromOwner finds the roots list through
    // the old _scene.
    setSceneRecursive(&keep);
    keep._roots.push_back(std::move(owned));
}

Scene::~Scene() {
    // All hooks run before any root is freed, so an onDestroy can still reach objects under the
    // scene's other roots.
    for (auto& r : _roots)
        if (r->_life.alive()) r->runDestroyHooks();
    _roots.clear();
}

}  // namespace engine
