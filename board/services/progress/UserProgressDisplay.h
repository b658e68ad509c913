#pragma once
// What the level-up window's progress block shows for a level and its experience: the
// level label, the "current/required" label and the bar's fill. The fill is not clamped
// (experience past the requirement overfills the bar), but a requirement of 0 or less never
// divides: the bar is then full, and it is never not-a-number.
#include <cstdint>
#include <string>

namespace Blendora::Game::Windows::UserProgress {

struct UserProgressDisplay {
    std::string LevelText;
    std::string ProgressText;
    float Fill = 0.0f;

    static UserProgressDisplay Make(std::int32_t level, std::int32_t currentExp, std::int32_t nextExp);
    static float FillOf(std::int32_t currentExp, std::int32_t nextExp);
};

}  // namespace Blendora::Game::Windows::UserProgress
