/*
 * Steers a 2D figure through two handles, one to its scene object and one to the view on it. Each
 * call locks the handle it needs and does nothing if the target is gone, so the visual may outlive
 * its object. Animation and accessory calls go through the view to the figure, while facing and
 * rotation are written to the object's transform, from which the view picks up the facing on its
 * next update.
 */
#include "creature_screens/testing/MorbleCharacter2DVisual.h"

#include <cmath>
#include <exception>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "mixer/mixer2d/engine/Morble2dFigure.h"

namespace Drevikon::Vozerud::Testing {

MorbleCharacter2DVisual::MorbleCharacter2DVisual(engine::GameObject& root, Morble2DFigureView& view)
    : _root(root.handle()), _view(view.handleAs<Morble2DFigureView>()) {}

const char* MorbleCharacter2DVisual::AnimationFor(MorbleAnimState state) {
    switch (state) {
        case MorbleAnimState::Walk:
        // The 2D figure has one movement animation, so walking and running look the same.
        case MorbleAnimState::Run: return "action/move-forward";
        case MorbleAnimState::Celebrate: return "action/idle/random-01";
        default: return "action/idle/normal";
    }
}

void MorbleCharacter2DVisual::PlayAnimation(MorbleAnimState state, bool loop) {
    Morble2DFigureView* view = View();
    if (!view || !view->Figure().Animation().state()) return;
    const char* animation = AnimationFor(state);
    try {
        // A false result and an exception both end as a warning, so a caller looping over several
        // figures goes on to the next one.
        if (!view->Figure().Play(animation, loop))
            engine::Log::warning(std::string("[MorbleCharacter2DVisual] Error playing ") + animation +
                                 ": the figure has no such animation");
    } catch (const std::exception& e) {
        engine::Log::warning(std::string("[MorbleCharacter2DVisual] Error playing ") + animation + ": " + e.what());
    }
}

void MorbleCharacter2DVisual::SetAccessoriesShown(bool shown) {
    Morble2DFigureView* view = View();
    if (!view) return;
    Halvane::MorbleMixer::Engine::IMorbleAccessoryBehaviour& accessories = view->Figure().AccessoryBehaviour();
    if (shown) {
        // Start works from the accessory names already stored in the behaviour, so they must be
        // set before this call.
        accessories.Start();
        return;
    }
    using Halvane::MorbleMixer::Engine::MorbleAccessoryType;
    // Unloads each of these slots, not just the neck and hip that the source fills.
    for (auto type : {MorbleAccessoryType::Cheek, MorbleAccessoryType::Hip, MorbleAccessoryType::Neck, MorbleAccessoryType::Air,
                      MorbleAccessoryType::Ground})
        accessories.Unload(type);
}

void MorbleCharacter2DVisual::SetFacing(bool faceLeft) {
    engine::GameObject* root = Root();
    if (!root) return;
    glm::vec3 scale = root->transform().localScale();
    // The sign is set from the magnitude rather than toggled, so repeated calls agree: -2 facing
    // left stays -2, and facing right makes it 2.
    scale.x = faceLeft ? -std::fabs(scale.x) : std::fabs(scale.x);
    root->transform().setLocalScale(scale);
}

void MorbleCharacter2DVisual::SetRotation(float yAngle) {
    engine::GameObject* root = Root();
    if (!root) return;
    const glm::vec3 euler = glm::degrees(glm::eulerAngles(root->transform().localRotation()));
    root->transform().setLocalEulerDegrees({euler.x, yAngle, euler.z});
}

void MorbleCharacter2DVisual::Dispose() {
    // The view is a component of this object and goes with it.
    if (engine::GameObject* root = Root()) root->destroy();
}

}  // namespace Drevikon::Vozerud::Testing
