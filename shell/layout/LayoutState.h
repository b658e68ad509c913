#pragma once
#include <cstdint>

namespace Drevikon::UI {

// How much of the screen the board's bottom sheet covers.
enum class LayoutState : std::int32_t {
    FullBoard90 = 0,     // 90 % of the interface height
    SplitView55_45 = 1,  // 55 %, the mall in the upper 45 %
    MallTycoon100 = 2,   // a 220-unit strip, the mall fills the rest
};

const char* LayoutStateName(LayoutState state);

}  // namespace Drevikon::UI
