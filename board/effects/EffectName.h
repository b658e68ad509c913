#pragma once
// The names the movement effects look their configs up by.

namespace Blendora::Game::Effects {

struct EffectName {
    static constexpr const char* MoveElement = "Move Element";
    static constexpr const char* JumpElement = "Jump Element";
    static constexpr const char* MoveToStock = "Move To Stock";
    static constexpr const char* MoveToUiElement = "Move To UI";
};

}  // namespace Blendora::Game::Effects
