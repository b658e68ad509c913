#pragma once
// The scene "BootstrapScene": a splash with the game's name, the login panel with the Google
// button, a loading indicator and the status line, on the board's panel and button art, and
// the controller that runs the start-up road over them.
namespace Drevikon::Auth {

class BootScene {
public:
    static constexpr const char* SceneName = "BootstrapScene";
    // Registers the scene; it uses the process's session data and active backend settings.
    static void Register();
};

}  // namespace Drevikon::Auth
