#pragma once
#include <cstdint>

namespace Drevikon::Vozerud::Testing {

// Which figures the test screen shows for each sample.
enum class TestDisplayMode : std::int32_t { DualSideBySide = 0, Only3D = 1, Only2D = 2 };

// The enumerator's name, as the status line shows it.
inline const char* TestDisplayModeName(TestDisplayMode mode) {
    switch (mode) {
        case TestDisplayMode::Only3D: return "Only3D";
        case TestDisplayMode::Only2D: return "Only2D";
        default: return "DualSideBySide";
    }
}

}  // namespace Drevikon::Vozerud::Testing
