/*
 * Derives matrices and world values on request by walking up the owner's parents. Nothing is
 * cached, so a moved parent shows at the next call, and the cost grows with depth.
 */
#include "engine/scene/Transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene/GameObject.h"

namespace engine {

void Transform::setLocalEulerDegrees(const glm::vec3& degrees) {
    _rotation = glm::quat(glm::radians(degrees));
}

glm::mat4 Transform::localMatrix() const {
    // Scale applies first, then rotation, then translation: with position (10,0,0), scale 2 and no
    // rotation, local (1,0,0) lands at (12,0,0).
    glm::mat4 m = glm::translate(glm::mat4(1.f), _position);
    m *= glm::mat4_cast(_rotation);
    return glm::scale(m, _scale);
}

glm::mat4 Transform::localToWorld() const {
    glm::mat4 m = localMatrix();
    for (GameObject* p = _owner.parent(); p; p = p->parent()) m = p->transform().localMatrix() * m;
    return m;
}

// Needs a non-zero scale on every axis up the chain, or there is no inverse.
glm::mat4 Transform::worldToLocal() const { return glm::inverse(localToWorld()); }

glm::vec3 Transform::position() const { return glm::vec3(localToWorld()[3]); }

glm::quat Transform::rotation() const {
    glm::quat q = _rotation;
    for (GameObject* p = _owner.parent(); p; p = p->parent()) q = p->transform().localRotation() * q;
    return q;
}

// Multiplies per axis and leaves rotations out, so it cannot express skew.
glm::vec3 Transform::lossyScale() const {
    glm::vec3 s = _scale;
    for (GameObject* p = _owner.parent(); p; p = p->parent()) s *= p->transform().localScale();
    return s;
}

void Transform::setPosition(const glm::vec3& world) {
    GameObject* p = _owner.parent();
    _position = p ? p->transform().inverseTransformPoint(world) : world;
}

void Transform::setRotation(const glm::quat& world) {
    GameObject* p = _owner.parent();
    // World is parent times local, so the parent's inverse goes on the left.
    _rotation = p ? glm::inverse(p->transform().rotation()) * world : world;
}

glm::vec3 Transform::transformPoint(const glm::vec3& local) const {
    return glm::vec3(localToWorld() * glm::vec4(local, 1.f));
}

glm::vec3 Transform::inverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(worldToLocal() * glm::vec4(world, 1.f));
}

}  // namespace engine
