#pragma once
// A behaviour attached to a scene object. The scene calls the hooks in this order:
// awake (once, when first active), onEnable, start (once, before its first update),
// update and lateUpdate every frame while active and enabled, onDisable, onDestroy.
// Pause and quit reach every live component whose object is active.
#include <string>

#include "engine/scene/Handle.h"

namespace engine {

class GameObject;
class Transform;

class Component {
public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *_owner; }
    Transform& transform() const;

    bool enabled() const { return _enabled; }
    void setEnabled(bool enabled);
    // Enabled and its object active in the hierarchy.
    bool isActiveAndEnabled() const;

    // Destroyed at the end of the frame: code on the stack may still use it until then.
    void destroy();
    bool destroyed() const { return _destroyRequested || !_life.alive(); }

    Handle<Component> handle() { return Handle<Component>(this, _life.weak()); }
    template <class T>
    Handle<T> handleAs() {
        return Handle<T>(static_cast<T*>(this), _life.weak());
    }
    std::weak_ptr<void> lifeToken() const { return _life.weak(); }

protected:
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onApplicationPause(bool /*paused*/) {}
    virtual void onApplicationQuit() {}

private:
    friend class GameObject;
    friend class SceneManager;
    friend class SceneRunner;

    GameObject* _owner = nullptr;
    LifeToken _life;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _enabledCalled = false;  // onEnable raised and not yet matched by onDisable
    bool _destroyRequested = false;
};

// A handle to a component that may be absent: an empty handle for null.
template <class T>
Handle<T> handleTo(T* component) {
    return component ? component->template handleAs<T>() : Handle<T>{};
}

}  // namespace engine
