#pragma once
// The tab bar of the main scene: shows exactly one of the five panels, colours and scales the
// tab buttons, decides whether the 3D world is drawn (the base camera keeps running, with an
// empty culling mask when nothing of the world shows) and tells listeners the tab changed.
// SwitchTab is the one way to change tab. Every scene reference may be missing; each step
// that needs one is skipped.
//
// Main thread only; OnTabChanged listeners run inside SwitchTab, before its log line.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/render/Texture.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Color.h"
#include "engine/ui/Event.h"
#include "shell/layout/ITabBarLayout.h"
#include "shell/navigation/NavigationTabType.h"

namespace engine {
class Camera;
}
namespace engine::ui {
class Button;
class Image;
class Label;
class RectTransform;
}  // namespace engine::ui

namespace Drevikon::UI {

class NavigationTabManager final : public engine::Component, public ITabBarLayout {
public:
    // A tab button's width in the phone's bar.
    static constexpr float PhoneTabWidth = 170.0f;
    static NavigationTabManager* Instance() { return _instance; }

    static constexpr const char* TabsRowName = "TabsRow";
    static constexpr float ActiveScale = 1.08f;

    // Scene references.
    engine::Handle<engine::Camera> camera3DBase;
    engine::Handle<engine::GameObject> world3D;
    engine::Handle<engine::GameObject> canvasBackground;
    engine::Handle<engine::GameObject> boardViewPanel, mall3DFloatingPanel, vozerudViewPanel, ordersViewPanel,
        shopViewPanel;
    engine::Handle<engine::ui::Button> tabBoardButton, tabMallButton, tabVozerudButton, tabOrdersButton,
        tabShopButton;
    engine::Handle<engine::ui::Button> toggleWorldBoardButton;
    engine::Handle<engine::ui::Label> toggleWorldBoardText;
    engine::Handle<engine::ui::Image> toggleWorldBoardIcon;
    std::optional<engine::Sprite> boardIconSprite, mall3DIconSprite;
    engine::Handle<engine::ui::Button> storageButton, vozerudNavButton, shopNavButton, rewardsNavButton;
    engine::Handle<engine::ui::RectTransform> bottomNavPanelRect;
    engine::ui::Color activeTabColor{1.0f, 0.85f, 0.2f, 1.0f};
    engine::ui::Color inactiveTabColor{0.6f, 0.65f, 0.75f, 1.0f};

    NavigationTabType CurrentTab() const { return _currentTab; }
    engine::ui::Event<NavigationTabType>& OnTabChanged() { return _onTabChanged; }

    void SwitchTab(NavigationTabType tab);
    void ToggleWorldAndBoard();
    void ToggleWorldBoard() { ToggleWorldAndBoard(); }
    void SwitchTabInt(int tab) { SwitchTab(static_cast<NavigationTabType>(tab)); }
    void SwitchTabString(const std::string& name);
    void SetRosterOpen(bool open);
    bool IsRosterOpen() const { return _isRosterOpen; }

    // ITabBarLayout:
    void UpdateCameraRendering() override;
    void SetLayoutMode(bool tablet) override;

    // The layers the base camera draws while the world shows.
    static uint32_t WorldCullingMask();

protected:
    void awake() override;
    void start() override;
    void onDestroy() override;

private:
    void HighlightButton(engine::ui::Button* button, bool active) const;
    void WireButtons();
    engine::ui::RectTransform* TabsRow();

    static NavigationTabManager* _instance;
    NavigationTabType _currentTab = NavigationTabType::Board;
    engine::ui::Event<NavigationTabType> _onTabChanged;
    bool _isRosterOpen = false;
    engine::Handle<engine::ui::RectTransform> _cachedTabsRow;
};

}  // namespace Drevikon::UI
