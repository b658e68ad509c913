#pragma once
// The click every shell button plays first. The game's audio manager binds the sound while
// it exists; with nothing bound (no audio manager in the scene, tests) a click is silent.
// Main thread only.
#include <functional>

namespace Drevikon::UI {

class ButtonClickSound {
public:
    static void Bind(std::function<void()> play);
    static void Unbind();
    static bool IsBound();
    static void Play();
};

}  // namespace Drevikon::UI
