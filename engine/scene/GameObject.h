#pragma once
// A scene object: a name, a tag, a layer, an active flag, a transform, an ordered list of
// children and of components. Objects own their children and components; a scene owns
// its root objects. Destruction is deferred to the end of the frame so iteration stays safe.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Transform.h"

namespace engine {

class Scene;

class GameObject {
public:
    // Creates a root object in the active scene, or a child of parent.
    static GameObject& create(std::string name, GameObject* parent = nullptr);
    // Creates a root object in the given scene.
    static GameObject& createIn(Scene& scene, std::string name);

    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return _name; }
    void setName(std::string name) { _name = std::move(name); }
    const std::string& tag() const { return _tag; }
    void setTag(std::string tag) { _tag = std::move(tag); }
    int layer() const { return _layer; }
    void setLayer(int layer) { _layer = layer; }
    void setLayerRecursively(int layer);

    bool activeSelf() const { return _activeSelf; }
    bool activeInHierarchy() const;
    void setActive(bool active);

    Transform& transform() { return _transform; }
    const Transform& transform() const { return _transform; }

    Scene* scene() const { return _scene; }

    // Hierarchy
    GameObject* parent() const { return _parent; }
    GameObject* root();
    const std::vector<std::unique_ptr<GameObject>>& children() const { return _children; }
    size_t childCount() const { return _children.size(); }
    GameObject* child(size_t index) const;
    // Moves this object under newParent (null: to its scene's roots), appended last.
    void setParent(GameObject* newParent, bool keepWorldPosition = false);
    int siblingIndex() const;
    void setSiblingIndex(int index);
    void setAsLastSibling();
    void setAsFirstSibling();
    bool isChildOf(const GameObject& ancestor) const;
    // Finds a descendant by a "a/b/c" path of names, inactive objects too.
    GameObject* find(std::string_view path) const;
    // First descendant (depth first) with that name, inactive objects too.
    GameObject* findDeep(std::string_view name) const;

    // Components
    template <class T, class... Args>
    T& add(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "T must be a Component");
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        attach(std::move(owned));
        return ref;
    }
    template <class T>
    T* get() const {
        for (auto& c : _components)
            if (!c->_destroyRequested)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    T& getOrAdd() {
        if (auto* t = get<T>()) return *t;
        return add<T>();
    }
    template <class T>
    std::vector<T*> getAll() const {
        std::vector<T*> out;
        for (auto& c : _components)
            if (!c->_destroyRequested)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    template <class T>
    T* getInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (auto* t = get<T>()) return t;
        for (auto& ch : _children)
            if (auto* t = ch->getInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void getAllInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (auto* t : getAll<T>()) out.push_back(t);
        for (auto& ch : _children) ch->getAllInChildren<T>(out, includeInactive);
    }
    template <class T>
    std::vector<T*> getAllInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        getAllInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* getInParent() const {
        for (const GameObject* o = this; o; o = o->_parent)
            if (auto* t = o->get<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return _components; }

    // Deferred to the end of the frame: code on the stack may still use it until then.
    void destroy();
    // Destroys now; never call it on an object whose hooks are on the stack.
    void destroyImmediate();
    bool destroyed() const { return _destroyRequested || !_life.alive(); }

    Handle<GameObject> handle() { return Handle<GameObject>(this, _life.weak()); }
    std::weak_ptr<void> lifeToken() const { return _life.weak(); }

    // Keeps this root object (and its children) alive across scene loads.
    void dontDestroyOnLoad();

private:
    friend class Scene;
    friend class SceneManager;
    friend class SceneRunner;
    friend class Component;

    GameObject(std::string name, Scene* scene);

    void attach(std::unique_ptr<Component> component);
    void propagateActivation(bool wasActive, bool nowActive);
    void activateComponents();
    void deactivateComponents();
    void runDestroyHooks();
    void setSceneRecursive(Scene* scene);
    std::unique_ptr<GameObject> detachFromOwner();

    std::string _name;
    std::string _tag = "Untagged";
    int _layer = 0;
    bool _activeSelf = true;
    bool _destroyRequested = false;
    Scene* _scene = nullptr;
    GameObject* _parent = nullptr;
    Transform _transform{*this};
    std::vector<std::unique_ptr<GameObject>> _children;
    std::vector<std::unique_ptr<Component>> _components;
    LifeToken _life;
};

}  // namespace engine
