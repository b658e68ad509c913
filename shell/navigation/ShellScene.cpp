#include "shell/navigation/ShellScene.h"

#include <string>
#include <string_view>

#include "board/factories/FieldFactory.h"
#include "board/panels/BoardInterface.h"
#include "board/root/GameRoot.h"
#include "board/windows/UiStyle.h"
#include "engine/log/Log.h"
#include "engine/render3d/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UI.h"
#include "mall/world/MallWorld.h"
#include "shell/hud/DrevikonHudController.h"
#include "shell/interface/ShellInterface.h"
#include "shell/layout/BoardSheetShaper.h"
#include "shell/layout/ResponsiveBoardStackFitter.h"
#include "shell/layout/ResponsiveLayoutController.h"
#include "shell/layout/SafeAreaFitter.h"
#include "shell/layout/ScreenLayoutManager.h"
#include "shell/layout/ShowcaseTransitionCurtain.h"
#include "shell/layout/UniversalTooltipSystem.h"
#include "shell/layout/UniversalTooltipTrigger.h"
#include "shell/layout/WorldBandFitter.h"
#include "shell/navigation/AndroidBackNavigationHandler.h"
#include "shell/navigation/MallTab.h"
#include "shell/navigation/NavigationTabManager.h"
#include "shell/navigation/RenderLayers.h"
#include "shell/navigation/StartCover.h"

namespace Drevikon::UI {

using Blendora::Game::Windows::UiStyle;
using engine::GameObject;
using namespace engine::ui;

namespace {

// The storage strip's own row along the foot of the board tab, under the sheet: low enough
// that the board keeps its cells in every shape, high enough for items a finger can take.
constexpr float StorageRowHeight = 96.0f;
// The customer area (the queue and its cards) per layout. Lower than the 340 / 280 presets:
// with those the board's cells drop under what a phone and a portrait tablet can play.
constexpr float CustomerAreaHeightPhone = 300.0f;
constexpr float CustomerAreaHeightTablet = 220.0f;
// Beside the board the column has the room for the customers under their cards.
constexpr float CustomerAreaHeightBeside = 360.0f;

template <class T>
engine::Handle<T> handleOf(T* component) {
    return component ? component->template handleAs<T>() : engine::Handle<T>();
}
template <class T>
engine::Handle<T> handleOf(T& component) {
    return component.template handleAs<T>();
}

// Keeps a full-width strip on the height and place of a slot the stack fitter moves; beside
// the board it takes the slot's own rectangle.
class StripFollower final : public engine::Component {
public:
    StripFollower(RectTransform* strip, RectTransform* slot, ResponsiveBoardStackFitter* fitter)
        : _strip(handleOf(strip)), _slot(handleOf(slot)), _fitter(handleOf(fitter)) {}

protected:
    void lateUpdate() override {
        auto* strip = _strip.lock();
        auto* slot = _slot.lock();
        if (!strip || !slot) return;
        const float y = slot->anchoredPosition().y, height = slot->sizeDelta().y;
        if (auto* fitter = _fitter.lock(); fitter && fitter->sideBySide) {
            strip->setAnchors(slot->anchorMin(), slot->anchorMax());
            strip->setPivot(slot->pivot());
            strip->setSizeDelta(slot->sizeDelta());
            strip->setAnchoredPosition(slot->anchoredPosition());
            return;
        }
        strip->setAnchors({0, 0}, {1, 0});
        strip->setPivot({0.5f, 0});
        strip->setOffsetMin({Margin, y});
        strip->setOffsetMax({-Margin, y + height});
    }

private:
    static constexpr float Margin = 12.0f;
    engine::Handle<RectTransform> _strip;
    engine::Handle<RectTransform> _slot;
    engine::Handle<ResponsiveBoardStackFitter> _fitter;
};

// The first release's storage strip as one low row: the bag on the left, the items as
// squares of the row's height beside it.
void CompactStorageStrip(GameObject& strip) {
    strip.get<RectTransform>()->setAnchors({0, 0}, {1, 0}).setPivot({0.5f, 0}).setSizeDelta({0, StorageRowHeight});
    strip.get<RectTransform>()->setAnchoredPosition({0, 0});
    if (GameObject* open = strip.find("OpenButton")) {
        open->get<RectTransform>()->setAnchors({0, 0.5f}, {0, 0.5f}).setPivot({0, 0.5f}).setSizeDelta({150, 80});
        open->get<RectTransform>()->setAnchoredPosition({12, 0});
        if (GameObject* caption = open->find("Caption"))
            if (auto* label = caption->get<Label>()) {
                // Clear of the plate's rim: a longer name ("Armazém") shrinks instead of touching it.
                label->setWrapping(false).setAutoSize(22, 32);
                label->rect().stretch().inset(12, 12, 4, 4);
            }
    }
    if (GameObject* items = strip.find("Items")) items->get<RectTransform>()->stretch().inset(174, 12, 8, 8);
}

// The board's info panel in a strip one row high: the hint or the element's name on the
// left, the offered actions filling the height on the right.
constexpr float NameShare = 0.36f;     // of the strip's width, the name's
constexpr float CaptionShare = 0.48f;  // of an offer's width, its caption's
void CompactInfoPanel(GameObject& info) {
    if (GameObject* hint = info.find("CommonLabel"))
        if (auto* label = hint->get<Label>()) {
            label->rect().stretch().inset(12, 12, 4, 4);
            label->setWrapping(false).setAutoSize(14, 38);
        }
    if (GameObject* common = info.find("Common")) {
        common->get<RectTransform>()->setAnchors({0, 0}, {NameShare, 1}).setOffsetMin({16, 4}).setOffsetMax({-72, -4});
        if (GameObject* name = common->find("Name")) {
            name->get<RectTransform>()->stretch();
            if (auto* label = name->get<Label>())
                label->setWrapping(false).setAutoSize(16, 36).setAlignment(TextAnchor::MiddleLeft);
        }
        if (GameObject* description = common->find("Description")) description->setActive(false);
    }
    // The offers (sell and split may come together) side by side, each its caption (over its
    // detail) on the left and its button on the right: nothing lies over anything else.
    if (GameObject* actions = info.find("Actions")) {
        actions->get<RectTransform>()->setAnchors({NameShare, 0}, {1, 1}).setPivot({1, 0.5f});
        actions->get<RectTransform>()->setOffsetMin({0, 4}).setOffsetMax({-8, -4});
        if (auto* column = actions->get<VerticalLayoutGroup>()) {
            column->setEnabled(false);
            column->destroy();
        }
        auto& row = actions->getOrAdd<HorizontalLayoutGroup>();
        row.setSpacing(8).setChildControlSize(true, true).setChildForceExpand(true, true);
        for (const auto& offer : actions->children()) {
            if (auto* element = offer->get<LayoutElement>()) element->setPreferredWidth(100).setFlexibleWidth(1);
            GameObject* detail = offer->find("Owned");
            if (!detail) detail = offer->find("Timer");
            if (GameObject* caption = offer->find("Caption"))
                caption->get<RectTransform>()->setAnchors({0, detail ? 0.5f : 0.0f}, {CaptionShare, 1})
                    .setOffsetMin({10, 0}).setOffsetMax({-4, detail ? -2.0f : 0.0f});
            if (detail) {
                detail->get<RectTransform>()->setAnchors({0, 0}, {CaptionShare, 0.5f}).setOffsetMin({10, 2})
                    .setOffsetMax({-4, 0});
                // "You have [splitter] N" in shares of the detail's width.
                const struct {
                    const char* name;
                    float from, to;
                } parts[] = {{"Caption", 0.0f, 0.58f}, {"Icon", 0.6f, 0.78f}, {"Splitters", 0.8f, 1.0f}};
                for (const auto& part : parts)
                    if (GameObject* piece = detail->find(part.name)) {
                        piece->get<RectTransform>()->setAnchors({part.from, 0}, {part.to, 1}).setPivot({0, 0.5f});
                        piece->get<RectTransform>()->setOffsetMin({0, 0}).setOffsetMax({0, 0});
                        if (auto* label = piece->get<Label>()) label->setWrapping(false).setAutoSize(20, 26);
                    }
            }
            if (GameObject* button = offer->find("Button")) {
                button->get<RectTransform>()->setAnchors({CaptionShare, 0.08f}, {1, 0.92f}).setPivot({0.5f, 0.5f});
                button->get<RectTransform>()->setOffsetMin({0, 0}).setOffsetMax({-4, 0});
                if (GameObject* icon = button->find("CostIcon"))
                    icon->get<RectTransform>()->setAnchors({0.04f, 0.1f}, {0.34f, 0.9f}).setOffsetMin({0, 0})
                        .setOffsetMax({0, 0});
                if (GameObject* cost = button->find("Cost")) {
                    cost->get<RectTransform>()->setAnchors({0.36f, 0}, {0.96f, 1}).setOffsetMin({0, 0})
                        .setOffsetMax({0, 0});
                    if (auto* label = cost->get<Label>()) label->setWrapping(false).setAutoSize(20, 32);
                }
            }
            if (auto* label = offer->find("Caption") ? offer->find("Caption")->get<Label>() : nullptr)
                label->setWrapping(false).setAutoSize(20, 30);
        }
    }
    if (GameObject* button = info.find("InfoButton")) {
        auto* rect = button->get<RectTransform>();
        rect->setAnchors({NameShare, 0.5f}, {NameShare, 0.5f}).setPivot({1, 0.5f}).setSizeDelta({56, 56});
        rect->setAnchoredPosition({-8, 0});
    }
}

// The 3D world with the mall in it. The base camera looks down on it from the south.
engine::Camera& buildWorld() {
    auto& world = GameObject::create(ShellScene::WorldName);
    auto& cameraObject = GameObject::create(ShellScene::CameraName);
    cameraObject.transform().setLocalPosition({0, 12, 14});
    auto& camera = cameraObject.add<engine::Camera>();
    camera.lookAt({0, 0, -1.5f});
    camera.fieldOfView = 45.f;
    camera.backgroundColor = {0.106f, 0.078f, 0.188f, 1.f};  // the interface's own backdrop
    camera.cullingMask = NavigationTabManager::WorldCullingMask();
    Drevikon::Mall::MallWorld::Build(world, &camera);
    return camera;
}

// A tab panel whose screen is not built yet: its background and its name.
GameObject& emptyPanel(GameObject& parent, const std::string& name, const std::string& title, const std::string& key) {
    auto& panel = createChild(parent, name);
    panel.get<RectTransform>()->stretch().inset(24);
    UiStyle::AddPanel(panel, UiStyle::PanelColor());
    UiStyle::Localize(UiStyle::AddLabel(panel, "Title", title, 64, true), key).rect().top(160);
    panel.setActive(false);
    return panel;
}

struct TabSpec {
    const char* name;
    const char* caption;
    const char* tip;
    const char* key;  // the caption's localisation
};

Button& tabButton(GameObject& row, const TabSpec& spec) {
    auto& button = UiStyle::AddButton(row, spec.name, UiStyle::ButtonKind::Grey, spec.caption, 26);
    UiStyle::LocalizeCaption(button, spec.key);
    button.rect().size(100, 114);
    if (GameObject* caption = button.gameObject().find("Caption"))
        if (auto* label = caption->get<Label>()) label->setWrapping(true).setAutoSize(14, 26);  // "Centro comercial"
    button.gameObject().add<UniversalTooltipTrigger>(spec.caption, spec.tip, true);
    return button;
}

void buildTooltip() {
    auto& canvas = createCanvas("TooltipCanvas", 500);
    auto& boxObject = createChild(canvas, ShellScene::TooltipName);
    boxObject.get<RectTransform>()->anchor({0.5f, 0.5f}).size(460, 140);
    UiStyle::AddPanel(boxObject, UiStyle::CardColor()).setRaycastTarget(false);
    auto& group = boxObject.add<CanvasGroup>();
    group.setBlocksRaycasts(false);
    auto& title = UiStyle::AddLabel(boxObject, "Title", "", 34, true, TextAnchor::UpperLeft, UiStyle::DarkTextColor());
    title.rect().setAnchors({0, 1}, {1, 1}).setPivot({0.5f, 1}).setSizeDelta({-32, 48}).setAnchoredPosition({0, -14});
    auto& body = UiStyle::AddLabel(boxObject, "Description", "", 24, false, TextAnchor::UpperLeft,
                                   UiStyle::DarkTextColor());
    body.rect().stretch().inset(16, 16, 58, 8);
    body.setWrapping(true);
    boxObject.setActive(false);
    auto& system = boxObject.add<UniversalTooltipSystem>();
    system.titleText = handleOf(title);
    system.descriptionText = handleOf(body);
    system.canvasGroup = handleOf(group);
    boxObject.setActive(true);
}

// Covers the scene until the game has loaded: the first frame shows the loaded board.
void buildStartCover() {
    auto& canvas = createCanvas("StartCoverCanvas", 950);
    auto& cover = createChild(canvas, ShellScene::StartCoverName);
    cover.get<RectTransform>()->stretch();
    cover.add<Image>(Color::hex("#140E24"));  // takes the taps, too, until the game is there
    cover.add<StartCover>();
}

void buildCurtain() {
    auto& canvas = createCanvas("CurtainCanvas", 900);
    auto& curtain = createChild(canvas, ShellScene::CurtainName);
    curtain.get<RectTransform>()->stretch();
    curtain.add<Image>(Color::hex("#140E24"));
    auto& title = UiStyle::AddLabel(curtain, "Title", "", 60, true);
    title.rect().center(900, 100).position(0, 40);
    auto& subtitle = UiStyle::AddLabel(curtain, "Subtitle", "", 34, false);
    subtitle.rect().center(900, 60).position(0, -40);
    curtain.setActive(false);
    auto& component = curtain.add<ShowcaseTransitionCurtain>();
    component.titleText = handleOf(title);
    component.subtitleText = handleOf(subtitle);
    curtain.setActive(true);
}

// The colour of a bar's frame: the panel art's outline under the bar's tint.
Color barFrameColor(Color tint) { return tint * Color::hex("#5B3A29"); }

// An opaque cover along the top (or bottom) edge of the screen, its height set as the world's
// rows under that edge's bar change; over the translucent background, so on every tab it
// shows through the bar's rim as the bar's own frame.
Image& edgeCover(GameObject& canvas, const char* name, bool top, Color color) {
    auto& cover = createChild(canvas, name);
    const float edge = top ? 1.0f : 0.0f;
    cover.get<RectTransform>()->setAnchors({0, edge}, {1, edge}).setPivot({0.5f, edge}).setSizeDelta({0, 0});
    auto& image = cover.add<Image>(color);
    image.setRaycastTarget(false).setEnabled(false);
    return image;
}

// The object under `name` that the shell is built around; nothing, logged, when the scene lacks it.
GameObject* required(GameObject* found, std::string_view name) {
    if (!found)
        engine::Log::error("[ShellScene] The board scene has no \"" + std::string(name) +
                           "\"; the shell is not built around it.");
    return found;
}

}  // namespace

void ShellScene::Register() {
    RenderLayers::Define();
    Navigation::AndroidBackNavigationHandler::EnsureInstance();
    Blendora::Game::GameRoot::AddInterfaceArranger(&ShellScene::Build);
}

void ShellScene::Build(GameObject& mainCanvas) {
    using Blendora::Game::UI::BoardInterface;
    RenderLayers::Define();
    // The board's own panels that the shell goes around: without one of them there is nothing
    // to arrange, and the board scene goes on as it is.
    GameObject* safeAreaFound = required(mainCanvas.find(BoardInterface::SafeAreaRoot), BoardInterface::SafeAreaRoot);
    GameObject* mainViewFound = safeAreaFound ? required(safeAreaFound->find("MainViewContainer"), "MainViewContainer") : nullptr;
    GameObject* boardPanelFound = mainViewFound ? required(mainViewFound->find("BoardViewPanel"), "BoardViewPanel") : nullptr;
    if (!boardPanelFound) return;
    MallTab::BuildServices();
    engine::Camera& camera = buildWorld();
    GameObject* worldFound = required(engine::SceneManager::findObject(WorldName), WorldName);
    if (!worldFound) return;
    GameObject& world = *worldFound;

    // Below everything else: hides the world on the board tab and the screens without it.
    auto& background = createChild(mainCanvas, BackgroundName);
    background.get<RectTransform>()->stretch();
    // Translucent: on the board tab the mall shows dimmed above the sheet.
    background.add<Image>(Color(0.106f, 0.078f, 0.188f, 0.55f)).setRaycastTarget(false);
    background.setAsFirstSibling();
    // Under the background, from just below the sheet's top edge down: the world the sheet
    // stands over is not drawn there, so the chinks between the sheet, the storage strip and
    // the tab bar show this, as they do when the sheet covers the world.
    auto& worldCover = createChild(mainCanvas, "WorldUnderSheetCover");
    worldCover.get<RectTransform>()->setAnchors({0, 0}, {1, 0}).setPivot({0.5f, 0}).setSizeDelta({0, 0});
    worldCover.add<Image>(Color(24.0f / 255.0f, 18.0f / 255.0f, 38.0f / 255.0f, 1.0f)).setRaycastTarget(false).setEnabled(false);
    worldCover.setAsFirstSibling();
    // Under the bars along the screen's edges, down to where their lower corners begin.
    Image& topCover = edgeCover(mainCanvas, "WorldUnderTopBarCover", true, barFrameColor(UiStyle::PanelColor()));
    Image& bottomCover = edgeCover(mainCanvas, "WorldUnderBottomBarCover", false, barFrameColor(UiStyle::PanelEdgeColor()));
    topCover.gameObject().setSiblingIndex(background.siblingIndex() + 1);
    bottomCover.gameObject().setSiblingIndex(background.siblingIndex() + 1);

    GameObject& safeArea = *safeAreaFound;
    safeArea.add<SafeAreaFitter>();
    GameObject& mainView = *mainViewFound;
    mainView.get<RectTransform>()->stretch();
    GameObject& boardPanel = *boardPanelFound;
    boardPanel.get<RectTransform>()->stretch();

    // The board tab: the sheet along the bottom, the stack in it.
    auto& sheetObject = createChild(boardPanel, SheetName);
    sheetObject.get<RectTransform>()->setAnchors({0, 0}, {1, 0}).setPivot({0.5f, 0}).setSizeDelta({0, 800});
    UiStyle::AddPanel(sheetObject, UiStyle::PanelEdgeColor()).setRaycastTarget(false);
    // A sheet lower than its board shows only what fits: the board is clipped, not spilled.
    sheetObject.add<Mask>(true);
    auto& stack = createChild(sheetObject, StackName);
    stack.get<RectTransform>()->stretch().inset(0, 0, 36, 0);  // the handle's strip on top
    auto& infoSlot = createChild(stack, "ElementInfoPanel");
    auto& queueSlot = createChild(stack, "CustomerQueue3DView");
    auto& ordersSlot = createChild(stack, "CustomerOrdersPanel");
    // The first release's info panel describes the selection in the strip under the board,
    // as wide as the sheet; its storage strip takes the row under the sheet, so the customer
    // area is the customers' alone.
    if (GameObject* info = safeArea.find("InfoPanel")) {
        info->setParent(&stack);
        info->setSiblingIndex(0);
        CompactInfoPanel(*info);
    }
    if (GameObject* strip = safeArea.find("InventoryPanel")) {
        strip->setParent(&boardPanel);
        CompactStorageStrip(*strip);
    }
    if (engine::Templates::has(Blendora::Game::Factories::Field::FieldFactory::FieldViewPath))
        engine::Templates::instantiate(Blendora::Game::Factories::Field::FieldFactory::FieldViewPath, &stack);
    auto& toggle = UiStyle::AddButton(sheetObject, SheetToggleName, UiStyle::ButtonKind::Blue, "", 24);
    toggle.rect().setAnchors({0.5f, 1}, {0.5f, 1}).setPivot({0.5f, 1}).setSizeDelta({160, 32});
    toggle.rect().setAnchoredPosition({0, -2});

    stack.setActive(false);
    auto& fitter = stack.add<ResponsiveBoardStackFitter>();
    fitter.customerAreaFullWidth = true;
    fitter.sideCustomerPanelHeight = CustomerAreaHeightBeside;
    fitter.elementInfoPanel = handleOf(infoSlot.get<RectTransform>());
    fitter.customerOrdersPanel = handleOf(ordersSlot.get<RectTransform>());
    fitter.customerQueue3DView = handleOf(queueSlot.get<RectTransform>());
    if (GameObject* cells = stack.findDeep("CellsContainer")) {
        fitter.fieldContainer = handleOf(cells->get<RectTransform>());
        fitter.cellsRoot = cells->handle();
    }
    if (GameObject* info = stack.find("InfoPanel"))
        stack.add<StripFollower>(info->get<RectTransform>(), infoSlot.get<RectTransform>(), &fitter);
    stack.setActive(true);

    // The other tabs' panels.
    auto& mallPanel = createChild(mainView, "Mall3DFloatingPanel");
    mallPanel.get<RectTransform>()->stretch();
    // The title on a dark plate in the energy strip's row, between the energy and the stock:
    // it reads over the light fog and leaves the world below it to the buildings.
    auto& titlePlate = createChild(mallPanel, "TitlePlate");
    titlePlate.get<RectTransform>()->setAnchors({0.5f, 1}, {0.5f, 1}).setPivot({0.5f, 1}).setSizeDelta({300, 88});
    titlePlate.get<RectTransform>()->setAnchoredPosition({0, -12});
    titlePlate.add<Image>(Color(0.08f, 0.05f, 0.16f, 0.78f)).setRaycastTarget(false);
    auto& mallTitle = UiStyle::Localize(UiStyle::AddLabel(titlePlate, "Title", "Mall", 56, true), "TAB_MALL");
    // A long name (another language's) wraps onto a second line rather than being cut.
    mallTitle.setWrapping(true).setAutoSize(24, 48);
    mallTitle.rect().stretch().inset(16, 16, 4, 4);
    mallPanel.setActive(false);
    GameObject& vozerud = emptyPanel(mainView, "VozerudViewPanel", "Vozerud", "TAB_VOZERUD");
    GameObject& orders = emptyPanel(mainView, "OrdersViewPanel", "Orders", "ORDERS_TITLE");
    GameObject& shop = emptyPanel(mainView, "ShopViewPanel", "Shop", "SHOP_TITLE");

    // The sheet's heights are shares of the whole interface's; the shaper keeps the sheet
    // inside the tab area, so its handle stays clear of the HUD.
    auto& sheetHolder = createChild(boardPanel, "ScreenLayoutManager");
    sheetHolder.setActive(false);
    auto& sheet = sheetHolder.add<ScreenLayoutManager>();
    sheet.camera3DBase = handleOf(camera);
    sheet.bottomSheetRoot = handleOf(sheetObject.get<RectTransform>());
    sheet.worldCover = handleOf(worldCover.get<Image>());
    sheet.canvasRect = handleOf(safeArea.get<RectTransform>());
    sheet.toggleLayoutButton = handleOf(toggle);
    auto& shaper = sheetHolder.add<BoardSheetShaper>();
    shaper.sheet = sheet.bottomSheetRoot;
    shaper.stack = handleOf(stack.get<RectTransform>());
    shaper.fitter = handleOf(fitter);
    shaper.manager = handleOf(sheet);
    shaper.topReserve = ShellInterface::BoardStripHeight + 12.0f;
    if (GameObject* strip = boardPanel.find("InventoryPanel")) {
        shaper.bottomReserve = StorageRowHeight;
        shaper.bottomStrip = handleOf(strip->get<RectTransform>());
    }

    // The tab bar.
    auto& bar = createChild(safeArea, TabBarName);
    UiStyle::AddPanel(bar, UiStyle::PanelEdgeColor());
    auto& row = createChild(bar, NavigationTabManager::TabsRowName);
    row.add<HorizontalLayoutGroup>().setChildControlSize(false, false);
    const TabSpec tabs[] = {{"TabBoard", "Board", "Merge items on the board.", "TAB_BOARD"},
                            {"TabMall", "Mall", "Your mall in 3D.", "TAB_MALL"},
                            {"TabVozerud", "Vozerud", "Your Vozerud team.", "TAB_VOZERUD"},
                            {"TabOrders", "Orders", "What the customers want.", "TAB_ORDERS"},
                            {"TabShop", "Shop", "Offers of the day.", "TAB_SHOP"}};
    Button* buttons[5] = {};
    for (int i = 0; i < 5; ++i) buttons[i] = &tabButton(row, tabs[i]);
    bar.setActive(false);
    auto& tabBar = bar.add<NavigationTabManager>();
    tabBar.camera3DBase = handleOf(camera);
    tabBar.world3D = world.handle();
    tabBar.canvasBackground = background.handle();
    tabBar.boardViewPanel = boardPanel.handle();
    tabBar.mall3DFloatingPanel = mallPanel.handle();
    tabBar.vozerudViewPanel = vozerud.handle();
    tabBar.ordersViewPanel = orders.handle();
    tabBar.shopViewPanel = shop.handle();
    tabBar.tabBoardButton = handleOf(buttons[0]);
    tabBar.tabMallButton = handleOf(buttons[1]);
    tabBar.tabVozerudButton = handleOf(buttons[2]);
    tabBar.tabOrdersButton = handleOf(buttons[3]);
    tabBar.tabShopButton = handleOf(buttons[4]);
    tabBar.bottomNavPanelRect = handleOf(bar.get<RectTransform>());
    // The energy strip serves the board and the mall; the other tabs' panels cover the main
    // view, and the strip would show at their edges.
    if (GameObject* strip = mainView.find(ShellInterface::BoardStripName))
        tabBar.OnTabChanged().addListener([strip = strip->handle()](NavigationTabType tab) {
            if (auto* shown = strip.lock()) shown->setActive(tab == NavigationTabType::Board || tab == NavigationTabType::Mall3D);
        });
    bar.setActive(true);
    sheetHolder.setActive(true);

    // The mall behind the Mall3D tab: its services, camera, drawer, labels and taps.
    MallTab::Build(camera, mallPanel, tabBar);

    auto& layoutHolder = createChild(safeArea, "ResponsiveLayoutController");
    layoutHolder.setActive(false);
    auto& layout = layoutHolder.add<ResponsiveLayoutController>();
    layout.safeAreaRoot = handleOf(safeArea.get<RectTransform>());
    layout.mainViewContainer = handleOf(mainView.get<RectTransform>());
    layout.navigationManager = tabBar.handle();
    layout.stackFitter = handleOf(fitter);
    layout.customerPanelHeightPhone = CustomerAreaHeightPhone;
    layout.customerPanelHeightTablet = CustomerAreaHeightTablet;

    // The HUD and the news line, laid out per device.
    if (GameObject* hud = safeArea.find(ShellInterface::HudName)) {
        layout.hudController = hud->handle();
        layout.onHudLayout = [](bool) {
            if (auto* controller = DrevikonHudController::Instance()) {
                controller->SetUseCompactCurrency(true);
                controller->RefreshCurrencyTexts();
            }
        };
        // The level badge explains itself; a button keeps its click, so a hold (or a hover) shows it.
        if (GameObject* level = hud->find("MasterRow/ProfileCard/HeaderRow/LevelBadge"))
            level->add<UniversalTooltipTrigger>("Level", "Merge and fill orders to earn experience and level up.",
                                                level->getInParent<Button>() != nullptr);
    }
    if (GameObject* ticker = safeArea.find(ShellInterface::TickerName))
        layout.tickerRect = handleOf(ticker->get<RectTransform>());
    layoutHolder.setActive(true);

    // Last of the late pass: the world between the bars once this frame's layout has settled.
    auto& bandHolder = createChild(mainCanvas, "WorldBandFitter");
    auto& band = bandHolder.add<WorldBandFitter>();
    band.camera = handleOf(camera);
    band.sheet = handleOf(sheet);
    if (GameObject* hud = safeArea.find(ShellInterface::HudName)) band.topBar = handleOf(hud->get<Image>());
    band.bottomBar = handleOf(bar.get<Image>());
    band.topCover = handleOf(topCover);
    band.bottomCover = handleOf(bottomCover);

    buildTooltip();
    buildCurtain();
    buildStartCover();
}

}  // namespace Drevikon::UI
