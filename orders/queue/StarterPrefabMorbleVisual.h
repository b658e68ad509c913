#pragma once
// A customer drawn as a starter template copy: it has no clips, so every move is its pose
// alone; it turns and leaves like any figure.
#include "engine/scene/Handle.h"
#include "orders/queue/IQueueMorbleVisual.h"

namespace Drevikon::Orders {

class StarterPrefabMorbleVisual final : public IQueueMorbleVisual {
public:
    explicit StarterPrefabMorbleVisual(engine::GameObject& figure);

    engine::GameObject* Root() const override { return _go.lock(); }
    void PlayWalk() override { _speed = 1.0f; }
    void PlayIdle() override { _speed = 0.0f; }
    void PlayCelebrate() override { _speed = 0.0f; }
    void PlayRandomAction() override { PlayCelebrate(); }
    void SetRotation(float yAngle) override;
    void Dispose() override;

    // The walk speed parameter a template's animation would read: 1 walking, 0 standing.
    float Speed() const { return _speed; }

private:
    engine::Handle<engine::GameObject> _go;
    float _speed = 0.0f;
};

}  // namespace Drevikon::Orders
