#pragma once
// The board scene's composition root. At scene start it fills the container with the board's
// services in one fixed order (each made at once), sets them all up, registers the board's
// windows and fires StartGameMessage, which the game service answers with the start-up run.
// When the root is destroyed it stops a start-up still running, then clears the container.
#include "core/di/DiRoot.h"

namespace Blendora::Game {

class GameRoot final : public SimpleDI::DiRoot {
public:
    // The board scene, as the game names it.
    static constexpr const char* SceneName = "MainGameScene";

    // Registers the board scene: the root object carrying this component, and the object
    // tagged "MainCanvas" with the scene's interface canvas.
    static void RegisterScene();

protected:
    void OnInstall() override;
    void Run() override;
    void RegisterWindows();
    void onDestroy() override;
};

}  // namespace Blendora::Game
