#pragma once

#include <functional>

// When the window's display goes away (the X server ends, the session logs out), Xlib ends the
// process with exit() from inside whatever call noticed it. The exit handlers then tear down
// statics that the frame on the stack still uses, and the process crashes on its way out with
// the player's last changes unsaved. Watching the display instead gives the owner one call to
// keep what matters, after which the process ends at once (status 1) without those handlers.
namespace engine::DisplayLoss {

// What runs once, on the thread that noticed the loss, before the process ends. An empty
// function clears it.
void setHandler(std::function<void()> keep);

// Watches the display of the window SDL opened, when that is an X display (true); elsewhere
// nothing is watched (false).
bool watch();

}  // namespace engine::DisplayLoss
