/*
 * Puts the configured accessories on a figure's body through one accessory controller: Start
 * settles the body before it loads the five types, and every load passes on the body and scale set
 * at that moment.
 */
#include "mixer/mixer2d/engine/MorbleAccessoryBehaviour.h"

namespace Halvane::MorbleMixer::Engine {

MorbleAccessoryBehaviour::MorbleAccessoryBehaviour(engine::skeleton2d::SkeletonAnimation& owner)
    : _owner(&owner), _accessories(owner) {}

void MorbleAccessoryBehaviour::Reset() {
    // A body given by the scene is kept; the owner is only the fallback.
    if (!vozeruDkeleton) vozeruDkeleton = _owner;
}

void MorbleAccessoryBehaviour::Start() {
    Reset();
    Load(MorbleAccessoryType::Cheek, cheek, bodyLayer + 1);
    Load(MorbleAccessoryType::Hip, hip, bodyLayer + 2);
    Load(MorbleAccessoryType::Neck, neck, bodyLayer + 3);
    Load(MorbleAccessoryType::Air, air, bodyLayer + 4);
    Load(MorbleAccessoryType::Ground, ground, bodyLayer + 5);
}

void MorbleAccessoryBehaviour::Load(MorbleAccessoryType type, const std::string& accessoryName, int slotLayer) {
    // The body and the scale may have been configured since the last load.
    _accessories.skeletonAnimation = vozeruDkeleton;
    _accessories.SetScale(scale);
    _accessories.Load(type, accessoryName);
    // Find gives null when the type has no accessory after the load, and then there is nothing to
    // sort.
    if (auto* accessory = _accessories.Find(type)) accessory->sortingOrder = slotLayer;
}

void MorbleAccessoryBehaviour::Unload(MorbleAccessoryType type) { _accessories.Unload(type); }

}  // namespace Halvane::MorbleMixer::Engine
