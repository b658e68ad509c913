#pragma once
// Turns SDL's events into the engine's InputEvents: mouse (window points scaled to drawable
// pixels), touches (normalised positions to pixels, finger ids to small pointer ids), wheel,
// keys (the back key is Escape), text, pause/resume and quit. Pure: it calls no SDL
// function, so the mapping is tested without a display. Resizes are the window's business.
#include <vector>

#include "engine/platform/InputEvents.h"

union SDL_Event;

namespace engine {

class SdlInput {
public:
    // The drawable size in pixels and the window size in points (they differ on HiDPI).
    void setSizes(int pixelWidth, int pixelHeight, int pointWidth, int pointHeight);
    void translate(const SDL_Event& event, std::vector<InputEvent>& out);
    // Forgets live touches (the window closed).
    void reset();

private:
    int touchPointerId(long long fingerId, bool allocate);

    int _pixelWidth = 1;
    int _pixelHeight = 1;
    float _scaleX = 1;
    float _scaleY = 1;
    float _mouseX = 0;
    float _mouseY = 0;
    // Live touches: SDL finger id per pointer id (-1 when the slot is free).
    std::vector<long long> _fingers;
};

}  // namespace engine
