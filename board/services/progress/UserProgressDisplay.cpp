/*
 * Formats a level and its experience as two labels and a bar fill.
 */
#include "board/services/progress/UserProgressDisplay.h"

namespace Blendora::Game::Windows::UserProgress {

float UserProgressDisplay::FillOf(std::int32_t currentExp, std::int32_t nextExp) {
    if (nextExp <= 0) return 1.0f;
    // Cast before dividing, as integer division would drop the fraction: 50 of 200 gives 0.25, 300
    // of 200 gives 1.5.
    return static_cast<float>(currentExp) / static_cast<float>(nextExp);
}

UserProgressDisplay UserProgressDisplay::Make(std::int32_t level, std::int32_t currentExp, std::int32_t nextExp) {
    UserProgressDisplay display;
    display.LevelText = std::to_string(level);
    display.ProgressText = std::to_string(currentExp) + "/" + std::to_string(nextExp);
    display.Fill = FillOf(currentExp, nextExp);
    return display;
}

}  // namespace Blendora::Game::Windows::UserProgress
