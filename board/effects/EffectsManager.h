#pragma once
// Runs the movement effects: each added effect starts at once and is updated every frame,
// in the order added, until it finishes; finished effects are dropped after the frame's
// walk, so the list stays as long as the number of running effects. An effect added during
// the walk is updated in the same walk. Main thread only.
#include <cstddef>
#include <memory>
#include <vector>

#include "board/effects/IEffectsManager.h"
#include "core/di/DiContainer.h"
#include "core/di/IUpdatable.h"

namespace Blendora::Game::Effects {

class EffectsManager final : public IEffectsManager, public SimpleDI::ReservedInterfaces::IUpdatable {
public:
    using Interfaces = SimpleDI::InterfaceList<IEffectsManager>;

    void AddEffect(std::shared_ptr<IEffect> effect) override;
    void Update() override;

    std::size_t RunningCount() const { return _effectControllers.size(); }

private:
    // Not saved: effects live for one flight.
    std::vector<std::shared_ptr<IEffect>> _effectControllers;
    bool _walking = false;
};

}  // namespace Blendora::Game::Effects
