/*
 * Owns the root objects and shows them read-only; changes to the list are left to the two friend
 * classes.
 */
#pragma once
// A loaded scene: a name and its root objects.
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;

class Scene {
public:
    explicit Scene(std::string name) : _name(std::move(name)) {}
    // Defined out of line because destroying the roots needs the complete GameObject type.
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return _name; }
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return _roots; }

private:
    friend class GameObject;
    friend class SceneManager;
    std::string _name;
    std::vector<std::unique_ptr<GameObject>> _roots;
};

}  // namespace engine
