#pragma once
#include <cstdint>

namespace Drevikon::Vozerud::Testing {

// The animation every figure of the test screen plays.
enum class MorbleAnimState : std::int32_t { Idle = 0, Walk = 1, Run = 2, Celebrate = 3 };

}  // namespace Drevikon::Vozerud::Testing
