#pragma once
// A figure's accessories as a scene configures them: one accessory name per type and the
// body's sorting order (bodyLayer). Start loads Cheek at bodyLayer + 1, Hip + 2, Neck + 3,
// Air + 4 and Ground + 5; every Load sorts its accessory at the order it is given and keeps
// it there (the body's later sorting changes do not move it). Loading is the accessory
// controller's: pinned to the marker bone, plain names only, nothing when nothing is found.
// Main thread only.
#include <string>
#include <vector>

#include "engine/skeleton2d/SkeletonAnimation.h"
#include "mixer/mixer2d/engine/AccessoryController.h"
#include "mixer/mixer2d/engine/IMorbleAccessoryBehaviour.h"

namespace Halvane::MorbleMixer::Engine {

class MorbleAccessoryBehaviour final : public IMorbleAccessoryBehaviour {
public:
    // owner: the body of the figure this sits on, taken by Reset when no body was given.
    explicit MorbleAccessoryBehaviour(engine::skeleton2d::SkeletonAnimation& owner);

    void Reset() override;
    void Start() override;
    void Load(MorbleAccessoryType accessoryType, const std::string& accessoryName, int slotLayer) override;
    void Unload(MorbleAccessoryType accessoryType) override;
    bool Has(MorbleAccessoryType accessoryType) const override { return _accessories.Has(accessoryType); }

    // Per frame, after the body's update: steps the accessories and keeps them on their bones.
    void Update(float deltaSeconds) { _accessories.Follow(deltaSeconds); }
    // The accessory shown for the type; null when bare.
    engine::skeleton2d::SkeletonAnimation* Find(MorbleAccessoryType accessoryType) { return _accessories.Find(accessoryType); }
    std::vector<engine::skeleton2d::SkeletonAnimation*> Shown() { return _accessories.Shown(); }

    // Configured (scene data):
    engine::skeleton2d::SkeletonAnimation* vozeruDkeleton = nullptr;  // the body; none: the owner's
    float scale = 0.001f;
    int bodyLayer = 0;
    std::string air;
    std::string cheek;
    std::string ground;
    std::string hip;
    std::string neck;

private:
    engine::skeleton2d::SkeletonAnimation* _owner;
    AccessoryController _accessories;
};

}  // namespace Halvane::MorbleMixer::Engine
