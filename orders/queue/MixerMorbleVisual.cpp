/*
 * Drives a built character's clips by name and ends the character together with its figure. The
 * walk, idle, celebrate and random moves pass through one helper, which skips a missing character
 * or root and turns a thrown standard exception into a warning. Dispose empties the character
 * pointer, so calls made after it find no root and do nothing.
 */
#include "orders/queue/MixerMorbleVisual.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/log/Log.h"
#include "engine/random/Random.h"
#include "engine/scene/GameObject.h"
#include "mixer/factory/MorbleCharacter3D.h"

namespace Drevikon::Orders {

MixerMorbleVisual::MixerMorbleVisual(std::unique_ptr<Halvane::MorbleMixer3D::MorbleCharacter3D> character)
    : _character(std::move(character)) {}

// Defaulted here because the header only forward-declares the character, and unique_ptr needs the
// full type to delete it.
MixerMorbleVisual::~MixerMorbleVisual() = default;

engine::GameObject* MixerMorbleVisual::Root() const { return _character ? _character->Root() : nullptr; }

const char* MixerMorbleVisual::ActionClipFor(int draw) {
    // Out of range falls back to the first clip: 5 or -1 gives "WalkCarryItem".
    if (draw < 0 || draw >= static_cast<int>(ActionClips.size())) return ActionClips[0];
    return ActionClips[static_cast<size_t>(draw)];
}

void MixerMorbleVisual::play(const char* clip, bool loop) {
    if (!_character || !_character->Root()) return;
    try {
        if (auto playable = _character->Playable()) playable->Play(clip, {}, loop);
    } catch (const std::exception& error) {
        engine::Log::warning(std::string("[MixerMorbleVisual] ") + clip + ": " + error.what());
    }
}

void MixerMorbleVisual::PlayWalk() { play("Walk", true); }
void MixerMorbleVisual::PlayIdle() { play("Idle", true); }
void MixerMorbleVisual::PlayCelebrate() { play("WalkCarryItem", false); }

void MixerMorbleVisual::PlayRandomAction() {
    const int draw = engine::Random::range(0, static_cast<int>(ActionClips.size()));
    play(ActionClipFor(draw), false);
}

void MixerMorbleVisual::SetRotation(float yAngle) {
    if (engine::GameObject* root = Root())
        root->transform().setLocalRotation(glm::angleAxis(glm::radians(yAngle), glm::vec3(0, 1, 0)));
}

void MixerMorbleVisual::Dispose() {
    if (!_character) return;
    engine::GameObject* root = _character->Root();
    // Taken before the character's own Dispose, which may destroy the root and leave the raw
    // pointer dangling; the handle then locks to none.
    const engine::Handle<engine::GameObject> rootHandle = root ? root->handle() : engine::Handle<engine::GameObject>();
    try {
        _character->Dispose();
    } catch (const std::exception& error) {
        engine::Log::warning(std::string("[MixerMorbleVisual] Dispose: ") + error.what());
    }
    if (engine::GameObject* left = rootHandle.lock()) left->destroy();
    _character.reset();
}

}  // namespace Drevikon::Orders
