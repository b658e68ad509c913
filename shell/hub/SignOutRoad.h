#pragma once
// The way out of the account, shared by the hub menu and the settings card: the snapshot is
// saved at once, synchronised when signed in, the account signed out, the window closed and the
// boot scene loaded. One road runs at a time (a second click while one runs does nothing), and
// a step that fails is logged and passed: the boot scene always loads, so the player is never
// left in a game whose account has gone.
//
// What the next account must not see goes with the road: the account service forgets the
// account's profile, and the materials counted for it are set back to none (the next account's
// cloud brings its own).
#include <string>

#include "engine/scene/Handle.h"
#include "engine/tasks/Task.h"

namespace Drevikon::UI {

class BaseModalWindow;

class SignOutRoad {
public:
    // Starts the road, named for the window that asked; false when one is already running.
    static bool Start(const std::string& who, engine::Handle<BaseModalWindow> window);
    static bool Running();
    // How long the road waits for a synchronisation already under way before its own: longer
    // than one backend call's time-out.
    static constexpr int SyncWaitSeconds = 20;
    // The road itself (Start runs it unowned, so it outlives the window it closes).
    static engine::Task<> Run(std::string who, engine::Handle<BaseModalWindow> window);
};

}  // namespace Drevikon::UI
