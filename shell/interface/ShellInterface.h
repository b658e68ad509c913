#pragma once
// The game shell's frame in the board scene, built on the main canvas before the board's own
// panels. The top bar ("DrevikonHud": the profile with level and experience, the troops, the
// gold, vTARNEL and TARNEL counters and the action buttons) takes the top of the screen, the
// news line lies under it, and the board's HUD panels that the bar does not show again live
// in a strip at the top of the board's view: energy with its countdown and the reward stock.
// The gold, vTARNEL and level counters of the board's HUD sit on the bar's own counters as
// their fly-to targets, so nothing is shown twice. Toasts and the confirmation dialog are drawn
// on the shell's overlay canvas (the windows the bar opens join them, see shell/hub), and over
// all of them the curtain that keeps the board waiting while the cloud start runs
// (CloudStartCurtain).
namespace engine {
class GameObject;
}

namespace Drevikon::UI {

struct ShellInterface {
    static constexpr const char* HudName = "DrevikonHud";
    static constexpr const char* TickerName = "NewsTicker";
    static constexpr const char* BoardStripName = "BoardHudStrip";
    static constexpr const char* ToastName = "ToastContainer";
    static constexpr const char* BridgeName = "FieldNotificationBridge";
    // The phone layout's heights: the bar, and the top of the main view under the news line.
    static constexpr float HudHeight = 240.0f;
    static constexpr float MainViewTop = 290.0f;
    static constexpr float BoardStripHeight = 100.0f;

    // Adds the frame to every board scene from now on, and lets the board's own labels
    // follow the language.
    static void Register();
    static void Build(engine::GameObject& mainCanvas);
};

}  // namespace Drevikon::UI
