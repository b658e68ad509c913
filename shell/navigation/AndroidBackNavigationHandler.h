#pragma once
// The device's back key (Escape on the desktop) as in-game navigation: close the topmost of
// the game's own modal windows, else go back to the board tab, else bring the board's sheet
// back to its split position. It never quits. One handler lives for the whole process, made
// before the first scene loads; a second one destroys its own object.
#include "engine/scene/Component.h"

namespace Drevikon::UI::Navigation {

class AndroidBackNavigationHandler final : public engine::Component {
public:
    static constexpr const char* ObjectName = "[AndroidBackNavigationHandler]";

    static AndroidBackNavigationHandler* Instance() { return _instance; }
    // Makes the handler's object when there is none; the program calls it once at start.
    static void EnsureInstance();

    // The back key's reaction (public for the tests; the per-frame key check calls it).
    void OnBackPressed();

protected:
    void awake() override;
    void update() override;
    void onDestroy() override;

private:
    static AndroidBackNavigationHandler* _instance;
};

}  // namespace Drevikon::UI::Navigation
