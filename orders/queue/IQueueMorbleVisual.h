#pragma once
// One queued customer's figure, however it is drawn (a built 3D Morble or a starter
// template): its root object and the few moves the queue asks of it.
namespace engine {
class GameObject;
}

namespace Drevikon::Orders {

class IQueueMorbleVisual {
public:
    virtual ~IQueueMorbleVisual() = default;
    // None once the figure is gone.
    virtual engine::GameObject* Root() const = 0;
    virtual void PlayWalk() = 0;
    virtual void PlayIdle() = 0;
    virtual void PlayCelebrate() = 0;
    // One random action, played on departure.
    virtual void PlayRandomAction() = 0;
    // The root's local rotation: yaw yAngle degrees, no pitch or roll.
    virtual void SetRotation(float yAngle) = 0;
    // Takes the figure out of the scene.
    virtual void Dispose() = 0;
};

}  // namespace Drevikon::Orders
