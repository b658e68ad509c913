#pragma once
// One frame of pointer input as the mall reads it: the primary pointer (the mouse's first
// button or the first touch), every touch with its movement this frame, the wheel axis, and
// the screen size. Positions are screen pixels with y counting upwards from the bottom edge.
#include <vector>

#include <glm/glm.hpp>

namespace Drevikon::Mall::CameraControl {

struct MallTouch {
    glm::vec2 position{0.0f};
    glm::vec2 delta{0.0f};  // movement this frame
};

struct MallPointerFrame {
    bool primaryPressed = false;   // went down this frame
    bool primaryHeld = false;      // down at the end of the frame
    bool primaryReleased = false;  // went up this frame
    glm::vec2 primaryPosition{0.0f};
    std::vector<MallTouch> touches;  // in order of contact
    float wheel = 0.0f;              // about ±0.1 per notch; positive zooms in
    glm::vec2 wheelPosition{-1.0f};  // where the pointer was when it last turned; (-1, -1) unknown
    float screenWidth = 0.0f;
    float screenHeight = 0.0f;
};

}  // namespace Drevikon::Mall::CameraControl
