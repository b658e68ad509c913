#pragma once
// Which keys went down in the current frame, for code that polls once per frame instead of
// holding the keyboard focus (the back key). A press delivered between two frames counts
// for the frame that begins next; held keys repeating do not count again.
#include "engine/platform/InputEvents.h"

namespace engine {

class KeyInput {
public:
    // Called for every key press the platform delivers (the event system does).
    static void notifyKeyDown(KeyCode key, bool repeat = false);
    // The key went down since the previous frame began.
    static bool getKeyDown(KeyCode key);
    // Forgets every press (tests).
    static void reset();
};

}  // namespace engine
