#pragma once
// What the game knows of the screen: size in pixels, orientation, DPI when known, and the
// safe area (the part not covered by notches and system bars). The window keeps the size up
// to date; tests and the phone/tablet preview set the safe area by hand.
#include "engine/render/Rect.h"

namespace engine {

enum class ScreenOrientation { Portrait, Landscape };

class Screen {
public:
    static int width();
    static int height();
    static ScreenOrientation orientation();
    // Dots per inch; 0 when the platform does not say.
    static float dpi();
    // The safe area in pixels, origin top-left; the whole screen unless set.
    static RectF safeArea();

    static void setSize(int width, int height);
    static void setDpi(float dpi);
    static void setSafeArea(const RectF& area);
    static void resetSafeArea();
    // Back to the phone-shaped default with no safe-area override (tests).
    static void reset();
};

}  // namespace engine
