#pragma once
// A board element's view flying to a HUD counter (a used consumable, a quick sale).
#include "board/effects/BaseEffectWithPresenter.h"
#include "board/effects/MoveToUiEffect.h"

namespace Blendora::Game::Effects {

class MoveToUiEffectWithPresenter final : public BaseEffectWithPresenter {
public:
    MoveToUiEffectWithPresenter() = default;

private:
    BaseEffect& Inner() override { return _effect; }

    MoveToUiEffect _effect;
};

}  // namespace Blendora::Game::Effects
