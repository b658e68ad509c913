#pragma once
// Accessory skeletons (cheek, hip, neck, air and ground items) loaded from resources and
// pinned to the body's marker bones ("@body-" + type), sorted above the body by type
// (body order + the type's number, in the body's sorting layer, kept in step every Update).
// An accessory resource "accessory/<type>/<name>/<name>_SkeletonData" holds
// {"skeleton": <sample skeleton>, "animations": {<name>: <keyed data>}}; it plays its first
// animation looping. Names reach a resource path only when they are plain names (no "/",
// "\" or ".."); anything that finds nothing loads nothing, quietly.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/skeleton2d/SkeletonAnimation.h"
#include "mixer/mixer2d/engine/IAccessoryController.h"

namespace Halvane::MorbleMixer::Engine {

class AccessoryController final : public IAccessoryController {
public:
    explicit AccessoryController(engine::skeleton2d::SkeletonAnimation& body) : skeletonAnimation(&body) {}

    void Init(float scale) override;
    void Reset() override;
    void Equip(const std::string& accessoryName) override;
    void Load(MorbleAccessoryType accessoryType, const std::string& accessoryName) override;
    void Unload(MorbleAccessoryType accessoryType) override;
    bool Has(MorbleAccessoryType accessoryType) const override { return _accessories.count(accessoryType) > 0; }

    // The skeleton scale of accessories loaded from now on (those shown keep theirs).
    void SetScale(float scale) { _scale = scale; }
    // Per frame, after the body's update: SyncSortingOrder, then Follow.
    void Update(float deltaSeconds);
    // When the body's sorting changed since the last call, sorts every accessory above it.
    void SyncSortingOrder();
    // Steps the accessories and moves each to its marker bone, mirrored with the body.
    void Follow(float deltaSeconds);
    // The accessory shown for the type (its sorting is the caller's to change); null when bare.
    engine::skeleton2d::SkeletonAnimation* Find(MorbleAccessoryType accessoryType);
    // The accessories shown, in type order.
    std::vector<engine::skeleton2d::SkeletonAnimation*> Shown();

    static std::optional<MorbleAccessoryType> TypeOfName(const std::string& accessoryName);
    // Empty when the name may not reach a path.
    static std::string SkeletonDataPath(MorbleAccessoryType accessoryType, const std::string& accessoryName);
    static const char* NameOf(MorbleAccessoryType accessoryType);
    // The body's bone an accessory of the type is pinned to: "@body-" + the type in lower case.
    static std::string MarkerBone(MorbleAccessoryType accessoryType);
    // A fresh skeleton data of the accessory resource at path, read on those atlases at that
    // scale (each call its own copy); null when the path is empty or finds nothing usable.
    static std::shared_ptr<engine::skeleton2d::SkeletonData> LoadSkeletonData(
        const std::string& path, const std::string& accessoryName,
        const std::vector<std::shared_ptr<const engine::skeleton2d::Atlas>>& atlases, float scale);

    engine::skeleton2d::SkeletonAnimation* skeletonAnimation;

private:
    struct Accessory {
        std::string name;  // "{type}-{name}"
        std::string markerBone;
        std::unique_ptr<engine::skeleton2d::SkeletonAnimation> animation;
    };
    void ApplySorting(MorbleAccessoryType accessoryType, Accessory& accessory) const;

    float _scale = 1;
    // The body's sorting last applied.
    std::string _rootSortingLayerName;
    int _rootSortingOrder = 0;
    std::map<MorbleAccessoryType, Accessory> _accessories;
};

}  // namespace Halvane::MorbleMixer::Engine
