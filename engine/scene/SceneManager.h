#pragma once
// Scenes are registered by name as builder functions and loaded by name. Loading a scene
// destroys every object of the previous one except those kept across loads. The frame
// loop drives the per-frame passes below; tests may call them directly.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {

class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;

    static void registerScene(const std::string& name, Builder builder);
    // Adds to a registered scene: `builder` runs after the scene's builder every time it
    // loads, so a higher layer puts its own objects into a scene a lower one registered.
    // False (logged) for an unknown name; registering the scene again drops the additions.
    static bool extendScene(const std::string& name, Builder builder);
    static bool hasScene(std::string_view name);
    // Requests a load at the start of the next frame; false (logged) for an unknown name.
    static bool loadScene(const std::string& name);
    // Loads at once: ends the current scene, then builds the new one.
    static bool loadSceneNow(const std::string& name);
    static bool loadPending();

    static Scene& activeScene();
    // Holds the objects kept across loads.
    static Scene& persistentScene();

    // Lookups over every loaded scene (the kept objects too).
    static GameObject* findObject(std::string_view name);  // active objects only
    static GameObject* findWithTag(std::string_view tag);  // active objects only
    template <class T>
    static T* findObjectOfType(bool includeInactive = false) {
        T* found = nullptr;
        forEachRoot([&](GameObject& root) {
            if (!found) found = root.getInChildren<T>(includeInactive);
        });
        return found;
    }
    template <class T>
    static std::vector<T*> findObjectsOfType(bool includeInactive = false) {
        std::vector<T*> out;
        forEachRoot([&](GameObject& root) { root.getAllInChildren<T>(out, includeInactive); });
        return out;
    }
    static void forEachRoot(const std::function<void(GameObject&)>& visit);

    // Per-frame passes, in the order the frame loop runs them.
    static void processPendingLoad();
    static void update();
    static void lateUpdate();
    static void flushDestroyed();
    static void sendApplicationPause(bool paused);
    static void sendApplicationQuit();

    // Destroys every object of every scene and forgets the registered scenes (tests).
    static void reset();
    // Destroys every object but keeps the registered scenes.
    static void unloadAll();

private:
    friend class GameObject;
    friend class Component;
    static void requestDestroy(GameObject& object);
    static void requestDestroy(Component& component);
};

// Templates: builders registered under a resource path, instantiated by that path.
class Templates {
public:
    using Builder = std::function<void(GameObject& root)>;
    static void registerTemplate(const std::string& path, Builder builder);
    static bool has(std::string_view path);
    // A new object named after the last path segment, built by the template; null (logged)
    // when no template is registered under the path.
    static GameObject* instantiate(const std::string& path, GameObject* parent = nullptr);
    static void clear();
};

}  // namespace engine
