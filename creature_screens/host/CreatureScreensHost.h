#pragma once
// What the creature screens ask of the game around them: the frame's toasts and sounds, the
// tab bar (which lives beside them, not below), and the game's renderers for the 3D views'
// render targets and the avatar pictures. The composition root binds the links; an unbound
// link does nothing (no toast, no sound, no picture), so the screens run in tests without a frame.
#include <functional>
#include <memory>
#include <string>

namespace engine {
class IRenderer;
class RenderTarget;
class Renderer3D;
}  // namespace engine

namespace Drevikon::Vozerud::UI {

class CreatureScreensHost {
public:
    struct Links {
        std::function<void(const std::string& message)> showToast;
        std::function<void()> playButtonClick;
        std::function<void()> playCoinEarned;
        // The tab bar's roster flag (it then keeps the 3D world from drawing).
        std::function<void(bool open)> setRosterOpen;
        // The tab bar shows the Vozerud tab.
        std::function<bool()> vozerudTabShown;
        // The tab bar shows this tab: 0 board, 1 mall.
        std::function<int()> currentTab;
        std::function<void()> switchToBoard;
        // A render target of the game's renderer, or null (no renderer yet, offscreen logic).
        std::function<std::shared_ptr<engine::RenderTarget>(int width, int height)> makeRenderTarget;
        // The game's renderers, for pictures drawn between frames (the starter avatars); null
        // before the window exists.
        std::function<engine::IRenderer*()> renderer;
        std::function<engine::Renderer3D*()> world;
    };

    static void Bind(Links links);
    static void Reset();
    static bool HasTabBar();

    static void ShowToast(const std::string& message);
    static void PlayButtonClick();
    static void PlayCoinEarned();
    static void SetRosterOpen(bool open);
    static bool VozerudTabShown();
    static int CurrentTab();
    static void SwitchToBoard();
    static std::shared_ptr<engine::RenderTarget> MakeRenderTarget(int width, int height);
    static engine::IRenderer* Renderer();
    static engine::Renderer3D* World();
};

}  // namespace Drevikon::Vozerud::UI
