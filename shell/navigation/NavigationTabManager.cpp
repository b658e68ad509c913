/*
 * Keeps the bottom tab bar, the five panels and the drawing of the 3D world in step with one
 * current tab. Button clicks, the world/board toggle, the shop opener given to the HUD and names
 * passed as text end in SwitchTab, which stores the tab, recomputes the camera, shows the panel,
 * restyles the buttons and then tells the listeners. The camera decision also depends on the
 * roster flag and the sheet's height, so it can be recomputed without a tab change. The phone and
 * tablet arrangements of the bar are handled apart from the tab state.
 */
#include "shell/navigation/NavigationTabManager.h"

#include "shell/hud/DrevikonHudController.h"

#include <algorithm>
#include <cctype>

#include "core/di/DiContainer.h"
#include "core/services/IInventoryService.h"
#include "engine/log/Log.h"
#include "engine/render3d/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/text/AsciiCase.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/layout/HorizontalLayoutGroup.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/widgets/Label.h"
#include "shell/hud/DrevikonHudController.h"
#include "shell/layout/ScreenLayoutManager.h"
#include "shell/layout/UniversalTooltipTrigger.h"
#include "shell/navigation/RenderLayers.h"
#include "shell/navigation/ShellFeedback.h"

namespace Drevikon::UI {

// Null until awake runs and again after the registered bar is destroyed, so users of Instance()
// must test it.
NavigationTabManager* NavigationTabManager::_instance = nullptr;

namespace {

// Indexed by the enum's numeric value: the order here must follow NavigationTabType, and the bound
// 4 in both functions below must follow the length.
constexpr const char* kTabNames[] = {"Board", "Mall3D", "Vozerud", "Orders", "Shop"};

}  // namespace

// A value outside 0 to 4 comes back as its number, for example "7", so a log line can still show
// it.
std::string NavigationTabTypeName(NavigationTabType tab) {
    const auto index = static_cast<std::int32_t>(tab);
    return index >= 0 && index <= 4 ? kTabNames[index] : std::to_string(index);
}

// Matches whole names without regard to ASCII case: "mall3d" gives Mall3D, while "1" or an empty
// text gives nothing.
std::optional<NavigationTabType> ParseNavigationTabType(std::string_view text) {
    for (std::int32_t i = 0; i <= 4; ++i) {
        const std::string_view name = kTabNames[i];
        if (engine::equalsIgnoringAsciiCase(name, text)) return static_cast<NavigationTabType>(i);
    }
    return std::nullopt;
}

// Starts from all layers and clears the four listed ones, so objects on those layers stay out of
// the base camera's picture even while the world shows.
uint32_t NavigationTabManager::WorldCullingMask() {
    return engine::Camera::EverythingMask & ~engine::Layers::mask({RenderLayers::CustomerQueue, RenderLayers::UI,
                                                                   RenderLayers::MorbleRoster,
                                                                   RenderLayers::MorblePaperDoll});
}

void NavigationTabManager::awake() {
    _instance = this;
    SetCurrent(this);
    // A background assigned in the scene wins; only without one is "background" looked up under
    // the parent canvas. If that fails too, the handle stays empty and the camera update skips it.
    if (!canvasBackground.alive())
        if (auto* canvas = gameObject().getInParent<engine::ui::Canvas>())
            if (engine::GameObject* background = canvas->gameObject().find("background"))
                canvasBackground = background->handle();
    WireButtons();
    // The opener captures nothing and asks Instance() when it is called, so it does not hold a
    // pointer to a destroyed bar.
    DrevikonHudController::SetShopTabOpener([] {
        if (auto* bar = Instance()) bar->SwitchTab(NavigationTabType::Shop);
    });
}

// The current tab is already Board by default, but going through SwitchTab gives panels, buttons,
// camera and listeners their first consistent state.
void NavigationTabManager::start() { SwitchTab(NavigationTabType::Board); }

void NavigationTabManager::onDestroy() {
    // Only the bar still registered withdraws the opener; if a newer bar has taken over in awake,
    // destroying the older one leaves the newer one's registration alone.
    if (_instance == this) {
        _instance = nullptr;
        DrevikonHudController::SetShopTabOpener({});
    }
    ClearCurrent(this);
}

// Must run once per bar, since each run adds listeners: wired twice, one click on the world/board
// toggle would go to the mall and straight back.
void NavigationTabManager::WireButtons() {
    const std::pair<engine::Handle<engine::ui::Button>*, NavigationTabType> tabs[] = {
        {&tabBoardButton, NavigationTabType::Board},     {&tabMallButton, NavigationTabType::Mall3D},
        {&tabVozerudButton, NavigationTabType::Vozerud}, {&tabOrdersButton, NavigationTabType::Orders},
        {&tabShopButton, NavigationTabType::Shop}};
    // The init capture copies the tab into each listener, which outlives this loop and its local
    // array.
    for (const auto& [button, tab] : tabs)
        if (auto* b = button->lock()) b->onClick().addListener([this, tab = tab] { SwitchTab(tab); });
    if (auto* b = shopNavButton.lock()) {
        ShellFeedback::AttachSoonBadge(*b, "El Gran Bazar estará disponible en la próxima actualización.");
        b->onClick().addListener([this] {
            SwitchTab(_currentTab == NavigationTabType::Shop ? NavigationTabType::Board : NavigationTabType::Shop);
        });
    }
    if (auto* b = rewardsNavButton.lock()) {
        // Static storage lets the click listener use the text without capturing it, long after
        // this function has returned.
        static constexpr const char* kRewards =
            "El Centro de Recompensas estará disponible en la próxima actualización.";
        ShellFeedback::AttachSoonBadge(*b, kRewards);
        b->onClick().addListener([] {
            ShellFeedback::PlayButtonClick();
            ShellFeedback::ShowToast(kRewards);
        });
    }
    if (auto* b = toggleWorldBoardButton.lock()) b->onClick().addListener([this] { ToggleWorldAndBoard(); });
    if (auto* b = storageButton.lock())
        b->onClick().addListener([] {
            ShellFeedback::PlayButtonClick();
            using Blendora::Core::Services::IInventoryService;
            // A missing service is reported by the container itself.
            if (auto* inventory = Blendora::SimpleDI::DiContainer::Get<IInventoryService>()) inventory->OpenWindow();
        });
    if (auto* b = vozerudNavButton.lock())
        b->onClick().addListener([this] {
            SwitchTab(_currentTab == NavigationTabType::Vozerud ? NavigationTabType::Board
                                                                : NavigationTabType::Vozerud);
        });
}

void NavigationTabManager::ToggleWorldAndBoard() {
    // Any tab other than the mall leads to the mall: Orders goes to Mall3D, and a second press
    // goes to Board, not back to Orders.
    SwitchTab(_currentTab == NavigationTabType::Mall3D ? NavigationTabType::Board : NavigationTabType::Mall3D);
}

void NavigationTabManager::SwitchTabString(const std::string& name) {
    // An unknown name changes nothing: no sound, no event.
    if (auto tab = ParseNavigationTabType(name)) SwitchTab(*tab);
}

void NavigationTabManager::SetRosterOpen(bool open) {
    // The tab stays as it is and listeners are not told; only the world's visibility is
    // recomputed.
    _isRosterOpen = open;
    UpdateCameraRendering();
}

void NavigationTabManager::SwitchTab(NavigationTabType tab) {
    // Stored first because UpdateCameraRendering reads it. Choosing the tab already shown is not
    // filtered out: the sound, the restyling and the event happen again.
    _currentTab = tab;
    ShellFeedback::PlayTabSwitch();
    UpdateCameraRendering();

    const std::pair<engine::Handle<engine::GameObject>*, NavigationTabType> panels[] = {
        {&boardViewPanel, NavigationTabType::Board},     {&mall3DFloatingPanel, NavigationTabType::Mall3D},
        {&vozerudViewPanel, NavigationTabType::Vozerud}, {&ordersViewPanel, NavigationTabType::Orders},
        {&shopViewPanel, NavigationTabType::Shop}};
    for (const auto& [panel, owner] : panels)
        if (auto* p = panel->lock()) p->setActive(owner == tab);

    HighlightButton(tabBoardButton.lock(), tab == NavigationTabType::Board);
    HighlightButton(tabMallButton.lock(), tab == NavigationTabType::Mall3D);
    HighlightButton(tabVozerudButton.lock(), tab == NavigationTabType::Vozerud);
    HighlightButton(tabOrdersButton.lock(), tab == NavigationTabType::Orders);
    HighlightButton(tabShopButton.lock(), tab == NavigationTabType::Shop);

    if (auto* toggle = toggleWorldBoardButton.lock()) {
        HighlightButton(toggle, tab == NavigationTabType::Board || tab == NavigationTabType::Mall3D);
        // The text and icon name the destination, not the current tab: on Mall3D it reads "Board",
        // on Board or Orders "Mall". A missing sprite keeps the previous icon.
        if (auto* text = toggleWorldBoardText.lock()) text->setText(tab == NavigationTabType::Mall3D ? "Board" : "Mall");
        if (auto* icon = toggleWorldBoardIcon.lock()) {
            const auto& sprite = tab == NavigationTabType::Mall3D ? boardIconSprite : mall3DIconSprite;
            if (sprite) icon->setSprite(sprite);
        }
    }

    // Storage and rewards own no tab, so they are set to the inactive look on every switch.
    HighlightButton(storageButton.lock(), false);
    HighlightButton(vozerudNavButton.lock(), tab == NavigationTabType::Vozerud);
    HighlightButton(shopNavButton.lock(), tab == NavigationTabType::Shop);
    HighlightButton(rewardsNavButton.lock(), false);

    // Invoked after the panels, buttons and camera are settled, so a listener that reads them sees
    // the new tab's state.
    _onTabChanged.invoke(tab);
    engine::Log::info("[NavigationTabManager] Switched to tab: " + NavigationTabTypeName(tab));
}

void NavigationTabManager::HighlightButton(engine::ui::Button* button, bool active) const {
    if (!button) return;
    if (auto* image = button->gameObject().get<engine::ui::Image>())
        image->setColor(active ? activeTabColor : inactiveTabColor);
    button->transform().setLocalScale(glm::vec3(active ? ActiveScale : 1.0f));
}

void NavigationTabManager::UpdateCameraRendering() {
    auto* camera = camera3DBase.lock();
    if (!camera) return;
    bool wanted = true;
    // The sheet covers the world on the board tab only: the mall tab always shows its mall.
    if (const ScreenLayoutManager* sheet = ScreenLayoutManager::Instance(); sheet && _currentTab == NavigationTabType::Board) {
        // Either test is enough: the full-board state counts whatever the current height, and the
        // height counts from 98 percent. With a full height of 1000, 980 hides the world and 979
        // does not.
        const bool covered = sheet->CurrentState() == LayoutState::FullBoard90 ||
                             sheet->CurrentHeight() >= 0.98f * sheet->HeightFullBoard();
        wanted = !covered;
    }
    // Applied last so that an open roster hides the world whatever the sheet test decided.
    if ((_currentTab != NavigationTabType::Board && _currentTab != NavigationTabType::Mall3D) || _isRosterOpen)
        wanted = false;
    camera->setEnabled(true);
    camera->cullingMask = wanted ? WorldCullingMask() : 0u;
    if (auto* world = world3D.lock()) world->setActive(wanted);
    // The background gives way only when the mall is really drawn. It stays on behind the board,
    // and returns on the mall tab while the roster is open.
    if (auto* background = canvasBackground.lock())
        background->setActive(!(wanted && _currentTab == NavigationTabType::Mall3D));
}

engine::ui::RectTransform* NavigationTabManager::TabsRow() {
    auto* bar = bottomNavPanelRect.lock();
    if (!bar) return nullptr;
    // The cached row is used only while it is still a direct child of the current bar; a row moved
    // elsewhere or a replaced bar leads to a new search. The cache is cleared first, so a failed
    // search leaves no stale row behind.
    if (auto* cached = _cachedTabsRow.lock(); cached && cached->gameObject().parent() == &bar->gameObject())
        return cached;
    _cachedTabsRow = {};
    engine::GameObject* row = bar->gameObject().find(TabsRowName);
    auto* rect = row ? row->get<engine::ui::RectTransform>() : nullptr;
    if (rect) _cachedTabsRow = rect->handleAs<engine::ui::RectTransform>();
    return rect;
}

void NavigationTabManager::SetLayoutMode(bool tablet) {
    auto* bar = bottomNavPanelRect.lock();
    if (!bar) return;
    engine::ui::RectTransform* row = TabsRow();
    // Checked before anything is changed, so a bar without its row keeps its old layout whole.
    if (!row) return;
    if (!tablet) {
        bar->setAnchors({0, 0}, {1, 0});
        bar->setPivot({0.5f, 0});
        bar->setSizeDelta({0, 150});
        bar->setAnchoredPosition({0, 0});
    } else {
        bar->setAnchors({1, 0.5f}, {1, 0.5f});
        bar->setPivot({1, 0.5f});
        bar->setSizeDelta({110, 500});
        bar->setAnchoredPosition({-12, 0});
    }
    row->setAnchors({0, 0}, {1, 1});
    row->setSizeDelta(tablet ? glm::vec2(0, 0) : glm::vec2(-40, -20));
    if (auto* group = row->gameObject().get<engine::ui::HorizontalLayoutGroup>()) {
        // The group arranges the buttons on the phone; on the tablet it is switched off so that it
        // does not compete with the positions set by hand below.
        group->setEnabled(!tablet);
        if (!tablet) {
            group->setChildAlignment(engine::ui::TextAnchor::MiddleCenter);
            group->setSpacing(16);
            group->setPadding(engine::ui::Padding(20, 20, 10, 10));
            group->setChildForceExpand(true, false);
        }
    }
    const auto& children = row->gameObject().children();
    const float n = static_cast<float>(children.size());
    for (size_t index = 0; index < children.size(); ++index) {
        engine::GameObject& child = *children[index];
        if (auto* rect = child.get<engine::ui::RectTransform>()) {
            if (!tablet) {
                // Wider than 100 units: "Vozerud" and "comercial" at 11 px take more than 50 px.
                rect->setSizeDelta({PhoneTabWidth, 114});
            } else {
                rect->setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
                rect->setPivot({0.5f, 0.5f});
                rect->setSizeDelta({86, 86});
                // Centres the column on the row with a step of 96, 10 more than a button's height.
                // Five children stand at 192, 96, 0, -96 and -192, spanning 470 of the bar's 500.
                // A child without a RectTransform still takes up a slot.
                rect->setAnchoredPosition({0, (n - 1) * 48 - static_cast<float>(index) * 96});
            }
        }
        // Moves the tooltip off the bar towards the screen's inside: left of the tablet's
        // right-hand column, above the phone's bottom row.
        if (auto* trigger = child.get<UniversalTooltipTrigger>())
            trigger->SetOffset(tablet ? glm::vec2(-90, 0) : glm::vec2(0, 90));
    }
}

}  // namespace Drevikon::UI
