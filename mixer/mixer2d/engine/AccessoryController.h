#pragma once
// Accessory skeletons (cheek, hip, neck, air and ground items) loaded from resources and
// pinned to the body's marker bones ("@body-" + type), drawn over the body in type order.
// An accessory resource "accessory/<type>/<name>/<name>_SkeletonData" holds
// {"skeleton": <sample skeleton>, "animations": {<name>: <keyed data>}}; it plays its first
// animation looping. Names reach a resource path only when they are plain names (no "/",
// "\" or ".."); anything that finds nothing loads nothing, quietly.
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/skeleton2d/SkeletonAnimation.h"

namespace Halvane::MorbleMixer::Engine {

enum class MorbleAccessoryType { None = 0, Cheek = 1, Hip = 2, Neck = 3, Air = 4, Ground = 5 };

class AccessoryController {
public:
    explicit AccessoryController(engine::skeleton2d::SkeletonAnimation& body) : skeletonAnimation(&body) {}

    void Init(float scale);
    void Reset();
    // The type is the name's part before its first digit, in any letter case ("hip03").
    void Equip(const std::string& accessoryName);
    void Load(MorbleAccessoryType accessoryType, const std::string& accessoryName);
    void Unload(MorbleAccessoryType accessoryType);
    bool Has(MorbleAccessoryType accessoryType) const { return _accessories.count(accessoryType) > 0; }
    // Steps the accessories and moves each to its marker bone (after the body's update).
    void Update(float deltaSeconds);
    size_t Draw(engine::DrawList& list, const engine::skeleton2d::SkeletonDrawPlacement& placement);

    static std::optional<MorbleAccessoryType> TypeOfName(const std::string& accessoryName);
    // Empty when the name may not reach a path.
    static std::string SkeletonDataPath(MorbleAccessoryType accessoryType, const std::string& accessoryName);
    static const char* NameOf(MorbleAccessoryType accessoryType);

    engine::skeleton2d::SkeletonAnimation* skeletonAnimation;

private:
    struct Accessory {
        std::string name;  // "{type}-{name}"
        std::string markerBone;
        std::unique_ptr<engine::skeleton2d::SkeletonAnimation> animation;
    };
    float _scale = 1;
    std::map<MorbleAccessoryType, Accessory> _accessories;  // drawn in type order
};

}  // namespace Halvane::MorbleMixer::Engine
