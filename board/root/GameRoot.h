#pragma once
// The board scene's composition root. At scene start it fills the container with the board's
// services in one fixed order (each made at once), sets them all up, registers the board's
// windows and fires StartGameMessage, which the game service answers with the start-up run.
// When the root is destroyed it stops a start-up still running, then clears the container.
#include <functional>

#include "core/di/DiRoot.h"

namespace engine {
class GameObject;
}

namespace Blendora::Game {

class GameRoot final : public SimpleDI::DiRoot {
public:
    // The board scene, as the game names it.
    static constexpr const char* SceneName = "MainGameScene";

    // Registers the board scene: the root object carrying this component, and the object
    // tagged "MainCanvas" with the scene's interface canvas.
    static void RegisterScene();
    // Interfaces of higher subsystems (the game shell's frame) built on the main canvas as the
    // scene starts, in the order added, before the board's own panels: a part of the board's
    // interface they already placed is left to them. For the whole process.
    using InterfaceBuilder = std::function<void(engine::GameObject& mainCanvas)>;
    static void AddInterfaceBuilder(InterfaceBuilder builder);
    // Interfaces that arrange the board's own panels into a frame of theirs (the shell's tabs
    // and bottom sheet): built after the board's panels, before the root starts the services.
    static void AddInterfaceArranger(InterfaceBuilder arranger);
    // Both lists.
    static void ClearInterfaceBuilders();

protected:
    void OnInstall() override;
    void Run() override;
    void RegisterWindows();
    void onDestroy() override;
};

}  // namespace Blendora::Game
