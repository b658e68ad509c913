#pragma once
// The shell's windows around the board, built into every board scene after the shell's frame:
// the hub menu, the settings card (with the language picker) and the materials warehouse on
// the overlay canvas, handed to the top bar, and the board's own shell widgets (merge juice,
// the generator cooldown tooltip, the storage button).
namespace engine {
class GameObject;
}

namespace Drevikon::UI {

struct HubWindows {
    // Adds the windows to every board scene from now on (after the shell's frame).
    static void Register();
    static void Build(engine::GameObject& mainCanvas);
};

}  // namespace Drevikon::UI
