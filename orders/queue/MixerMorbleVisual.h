#pragma once
// A customer drawn as a 3D Morble built from its genes: walk and idle loop, a departure plays
// one of the action clips once. A body without a clip keeps what it plays (the player warns).
#include <array>
#include <memory>
#include <random>

#include "orders/queue/IQueueMorbleVisual.h"

namespace Halvane::MorbleMixer3D {
class MorbleCharacter3D;
}

namespace Drevikon::Orders {

class MixerMorbleVisual final : public IQueueMorbleVisual {
public:
    static constexpr std::array<const char*, 5> ActionClips{"WalkCarryItem", "RunAttack", "AttackHead", "AttackCombo",
                                                            "LootItem"};

    explicit MixerMorbleVisual(std::unique_ptr<Halvane::MorbleMixer3D::MorbleCharacter3D> character);
    ~MixerMorbleVisual() override;

    engine::GameObject* Root() const override;
    void PlayWalk() override;
    void PlayIdle() override;
    void PlayCelebrate() override;
    void PlayRandomAction() override;
    void SetRotation(float yAngle) override;
    void Dispose() override;

    // The clip a random action with that draw (0..4) plays.
    static const char* ActionClipFor(int draw);

private:
    void play(const char* clip, bool loop);

    std::unique_ptr<Halvane::MorbleMixer3D::MorbleCharacter3D> _character;
};

}  // namespace Drevikon::Orders
