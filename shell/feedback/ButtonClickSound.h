#pragma once
// The sounds the shell's controls play, wherever the game's sound lives: the click every
// button plays first and the tab bar's switch. The game's audio manager binds them while it
// exists; with nothing bound (no audio manager in the scene, tests) they are silent.
// Main thread only.
#include <functional>

namespace Drevikon::UI {

// One bind point: a sound some higher layer plays for us.
class BoundSound {
public:
    void Bind(std::function<void()> play);
    void Unbind();
    bool IsBound() const;
    void Play() const;

private:
    std::function<void()> _play;
};

class ButtonClickSound {
public:
    static void Bind(std::function<void()> play);
    static void Unbind();
    static bool IsBound();
    static void Play();
};

class TabSwitchSound {
public:
    static void Bind(std::function<void()> play);
    static void Unbind();
    static bool IsBound();
    static void Play();
};

}  // namespace Drevikon::UI
