#pragma once
// Turns the engine's input events into one MallPointerFrame per frame: feed every event of
// the frame to Handle, then take the frame with EndFrame (which starts the next one).
// Window pixels (origin top left) become y-up screen pixels; a wheel notch reads 0.1.
#include <vector>

#include "engine/platform/InputEvents.h"
#include "mall/camera/MallPointerFrame.h"

namespace Drevikon::Mall::CameraControl {

class MallPointerTracker {
public:
    static constexpr float WheelPerNotch = 0.1f;

    void SetScreenSize(float width, float height) {
        _screenWidth = width;
        _screenHeight = height;
    }
    void Handle(const engine::InputEvent& event);
    MallPointerFrame EndFrame();

private:
    struct Contact {
        int id = 0;
        glm::vec2 position{0.0f};
        glm::vec2 startOfFrame{0.0f};
    };
    glm::vec2 toScreen(float x, float y) const { return {x, _screenHeight - y}; }
    // The primary pointer is the mouse, or the touch that came first.
    void primaryDown(glm::vec2 at);
    void primaryMove(glm::vec2 at);
    void primaryUp(glm::vec2 at);

    float _screenWidth = 0.0f;
    float _screenHeight = 0.0f;
    std::vector<Contact> _touches;
    MallPointerFrame _frame;
    bool _mouseHeld = false;
    int _primaryTouch = -1;  // touch id of the primary pointer, -1 for none
};

}  // namespace Drevikon::Mall::CameraControl
