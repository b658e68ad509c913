/*
 * Wraps a character from the 3D mixer behind the same interface as the 2D visual. The character is
 * owned here, and the root object is asked of it each time rather than stored. Facing and rotation
 * both write the root's yaw, so the later call wins. After Dispose the character is gone and the
 * other calls do nothing.
 */
#include "creature_screens/testing/MorbleCharacter3DVisual.h"

#include <exception>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "mixer/animation/MorblePlayable.h"
#include "mixer/factory/MorbleCharacter3D.h"

namespace Drevikon::Vozerud::Testing {

namespace {

// Keeps the object's local x and z angles and sets its yaw.
void setYaw(engine::Transform& transform, float yawDegrees) {
    // glm returns the angles in radians, while the setter takes degrees.
    const glm::vec3 euler = glm::degrees(glm::eulerAngles(transform.localRotation()));
    transform.setLocalEulerDegrees({euler.x, yawDegrees, euler.z});
}

}  // namespace

MorbleCharacter3DVisual::MorbleCharacter3DVisual(std::unique_ptr<Halvane::MorbleMixer3D::MorbleCharacter3D> character)
    : _character(std::move(character)) {}

// Defined here because the header only declares the character type, and the owning pointer needs
// the full type to delete it.
MorbleCharacter3DVisual::~MorbleCharacter3DVisual() = default;

const char* MorbleCharacter3DVisual::ClipFor(MorbleAnimState state) {
    switch (state) {
        case MorbleAnimState::Walk: return "Walk";
        case MorbleAnimState::Run: return "Run";
        // Celebrate borrows a carrying walk clip.
        case MorbleAnimState::Celebrate: return "WalkCarryItem";
        default: return "Idle";
    }
}

engine::GameObject* MorbleCharacter3DVisual::Root() const { return _character ? _character->Root() : nullptr; }

void MorbleCharacter3DVisual::PlayAnimation(MorbleAnimState state, bool loop) {
    if (!_character || !_character->Root()) return;
    const char* clip = ClipFor(state);
    try {
        // A character may have no playable yet; the request is then dropped, not kept for later.
        if (auto playable = _character->Playable()) playable->Play(clip, {}, loop);
    } catch (const std::exception& e) {
        engine::Log::warning(std::string("[MorbleCharacter3DVisual] Error playing ") + clip + ": " + e.what());
    }
}

void MorbleCharacter3DVisual::SetFacing(bool faceLeft) {
    // A 3D figure turns round by half a circle, where the 2D one is mirrored.
    if (auto* root = Root()) setYaw(root->transform(), faceLeft ? 180.0f : 0.0f);
}

void MorbleCharacter3DVisual::SetRotation(float yAngle) {
    if (auto* root = Root()) setYaw(root->transform(), yAngle);
}

void MorbleCharacter3DVisual::Dispose() {
    // Makes a second Dispose harmless, since the first one resets the pointer.
    if (!_character) return;
    try {
        _character->Dispose();
    } catch (const std::exception&) {
        // A failed release leaves the root for the destruction below.
    }
    // The root is asked for again because the character's own release may already have removed it.
    // The character must still exist here, so its pointer is reset last.
    if (engine::GameObject* root = _character->Root()) root->destroy();
    _character.reset();
}

}  // namespace Drevikon::Vozerud::Testing
