/*
 * Stores local values alone; the world getters compute through the owner's parents, and the world
 * setters convert back into the local fields.
 */
#pragma once
// Position, rotation and scale of a scene object relative to its parent.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : _owner(owner) {}

    GameObject& gameObject() const { return _owner; }

    const glm::vec3& localPosition() const { return _position; }
    const glm::quat& localRotation() const { return _rotation; }
    const glm::vec3& localScale() const { return _scale; }
    void setLocalPosition(const glm::vec3& p) { _position = p; }
    // Stored as given, without normalising; pass a unit quaternion, since the matrices and
    // directions are built from it.
    void setLocalRotation(const glm::quat& r) { _rotation = r; }
    void setLocalScale(const glm::vec3& s) { _scale = s; }
    void setLocalEulerDegrees(const glm::vec3& degrees);

    glm::mat4 localMatrix() const;
    glm::mat4 localToWorld() const;
    glm::mat4 worldToLocal() const;

    glm::vec3 position() const;
    glm::quat rotation() const;
    glm::vec3 lossyScale() const;
    void setPosition(const glm::vec3& world);
    void setRotation(const glm::quat& world);

    // The axes are turned by the world rotation alone, so scale does not change their length.
    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }

    glm::vec3 transformPoint(const glm::vec3& local) const;
    glm::vec3 inverseTransformPoint(const glm::vec3& world) const;

private:
    // A reference ties the transform to one owner, which must outlive it.
    GameObject& _owner;
    glm::vec3 _position{0.f};
    // The constructor takes w first, so this is the identity rotation.
    glm::quat _rotation{1.f, 0.f, 0.f, 0.f};
    glm::vec3 _scale{1.f};
};

}  // namespace engine
