#pragma once
// The component on the root of every building level model: which building and level it shows,
// its anchor points (each falls back to the view's own object) and a squash-and-stretch bounce
// when it appears: up to 12 % flatter and 25 % taller, once, over 0.35 s of frame time, then
// exactly the scale it had.
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "engine/tasks/Tasks.h"

namespace Drevikon::Mall {

class MallBuildingView : public engine::Component {
public:
    static constexpr float BounceDuration = 0.35f;

    void Initialize(std::string buildingId, int level, engine::GameObject* doorPivot, engine::GameObject* roofPivot,
                    engine::GameObject* vfxPivot, engine::GameObject* visualRoot);

    const std::string& BuildingId() const { return _buildingId; }
    int Level() const { return _level; }
    engine::GameObject& DoorEntrancePivot() { return pivotOr(_doorEntrancePivot); }
    engine::GameObject& RoofUIPivot() { return pivotOr(_roofUIPivot); }
    engine::GameObject& VfxSpawnPivot() { return pivotOr(_vfxSpawnPivot); }
    engine::GameObject& VisualRoot() { return pivotOr(_visualRoot); }

    // Only when the view's object is active in the hierarchy.
    void PlayBounceEffect();
    bool IsBouncing() const { return _bounce.isRunning(); }

private:
    engine::GameObject& pivotOr(const engine::Handle<engine::GameObject>& pivot) {
        auto* p = pivot.lock();
        return p ? *p : gameObject();
    }

    // Set in the level template:
    std::string _buildingId;
    int _level = 1;
    engine::Handle<engine::GameObject> _doorEntrancePivot;
    engine::Handle<engine::GameObject> _roofUIPivot;
    engine::Handle<engine::GameObject> _vfxSpawnPivot;
    engine::Handle<engine::GameObject> _visualRoot;
    // Not saved:
    engine::TaskHandle _bounce;
};

}  // namespace Drevikon::Mall
