#pragma once
// Chooses the phone or the tablet layout from the safe-area root's shape (tablet when height
// / width is below 1.7) and lays out the HUD, the news ticker's line, the tab bar (bar along
// the bottom or rail on the right), the main view container and the board stack. Checks the
// size every frame; lays out only when it changed by a unit or more, so a window resize or
// a turn of the device re-lays the shell out while it runs.
#include <functional>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace engine::ui {
class Canvas;
class RectTransform;
}  // namespace engine::ui

namespace Drevikon::UI {

class ResponsiveBoardStackFitter;

class ResponsiveLayoutController final : public engine::Component {
public:
    static ResponsiveLayoutController* Instance() { return _instance; }

    // Scene references (each may be missing).
    engine::Handle<engine::ui::Canvas> targetCanvas;
    engine::Handle<engine::ui::RectTransform> safeAreaRoot;
    engine::Handle<engine::ui::RectTransform> mainViewContainer;
    // The HUD object; laid out by HudLayout, then told through onHudLayout (its controller
    // switches to compact currency texts there).
    engine::Handle<engine::GameObject> hudController;
    std::function<void(bool tablet)> onHudLayout;
    engine::Handle<engine::ui::RectTransform> tickerRect;
    // The tab bar (an ITabBarLayout); the current tab bar when unset.
    engine::Handle<engine::Component> navigationManager;
    engine::Handle<ResponsiveBoardStackFitter> stackFitter;
    // Settings.
    float tabletBreakpointRatio = 1.7f;
    float navigationRailWidth = 125.0f;
    // The customer area's height on each shape, handed to the stack fitter.
    float customerPanelHeightPhone = 340.0f;
    float customerPanelHeightTablet = 280.0f;
    // The least height on the screen, in pixels, of the HUD's and the tab bar's texts.
    float minTextPixels = 11.0f;

    bool IsTabletMode() const { return _isTabletMode; }
    void CheckAndApplyLayout(bool force);
    void ApplyLayout(bool tablet);

    // Whether a root of that size gets the tablet layout.
    static bool IsTabletShape(float width, float height, float breakpoint = 1.7f) { return height / width < breakpoint; }

protected:
    void awake() override;
    void onEnable() override;
    void update() override;
    void onDestroy() override;

private:
    static ResponsiveLayoutController* _instance;
    bool _isTabletMode = false;
    float _lastWidth = -1.0f;
    float _lastHeight = -1.0f;
};

}  // namespace Drevikon::UI
