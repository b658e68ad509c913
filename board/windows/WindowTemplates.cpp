/*
 * Builds the object trees of the board's windows and their cells in code, and registers them under
 * the paths and names the window system asks for. Each builder receives an empty root, adds the
 * children first, and adds the view component last, because that component takes pointers to the
 * finished children. Register ties builders to template paths, while RegisterWindows ties
 * presenter and view types to a window name and a sorting layer. The helpers at the top keep
 * scroll views, grids and badges alike across windows.
 */
#include "board/windows/WindowTemplates.h"

#include "board/windows/ElementInfo/ElementInfoItemComponent.h"
#include "board/windows/ElementInfo/ElementInfoItemsPanelComponent.h"
#include "board/windows/ElementInfo/ElementInfoPresenter.h"
#include "board/windows/ElementInfo/ElementInfoWindow.h"
#include "board/windows/ElementInfo/ElementInfoWindowContent.h"
#include "board/windows/Inventory/InventoryPresenter.h"
#include "board/windows/Inventory/InventoryWindow.h"
#include "board/windows/Inventory/InventoryWindowItemComponent.h"
#include "board/windows/Inventory/InventoryWindowPaidCellComponent.h"
#include "board/windows/UiStyle.h"
#include "board/windows/UserProgress/UserInfoPresenter.h"
#include "board/windows/UserProgress/UserInfoWindow.h"
#include "board/windows/UserProgress/UserProgressComponent.h"
#include "core/windows/SortingLayers.h"
#include "core/windows/WindowName.h"
#include "core/windows/WindowsStorage.h"
#include "core/windows/factory/WindowFactory.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UI.h"

namespace Blendora::Game::Windows {

using namespace engine::ui;
using engine::GameObject;

namespace {

// Five cells and four gaps take 5 * 150 + 4 * 18 = 822 units, or 842 with the grid's side padding
// of 10. That fits the 920 units left in a 980-wide panel after 30 units on either side, so check
// this sum before changing any of the three.
constexpr float kCell = 150.0f;
constexpr float kCellSpacing = 18.0f;
constexpr int kColumns = 5;

// A masked vertical scroll view filling its parent below the title; gives the content.
RectTransform& addScrollView(GameObject& parent, float top, float bottom) {
    auto& viewport = createChild(parent, "Scroll");
    viewport.get<RectTransform>()->stretch().inset(30, 30, top, bottom);
    // Fully transparent, so the viewport puts no backing of its own behind the content.
    viewport.add<Image>(Color::clear());
    viewport.add<Mask>(false);
    auto& content = createChild(viewport, "Content");
    auto& rect = *content.get<RectTransform>();
    // Pinned to the top edge with its pivot there, so added height grows downwards. It takes the
    // viewport's width and starts with no height; the caller has to see to the height.
    rect.setAnchors({0, 1}, {1, 1}).setPivot({0.5f, 1}).setAnchoredPosition({0, 0}).setSizeDelta({0, 0});
    auto& scroll = viewport.add<ScrollRect>();
    // Horizontal dragging is off and vertical on.
    scroll.setContent(&rect).setViewport(viewport.get<RectTransform>()).setDirections(false, true);
    scroll.setMovementType(ScrollRect::MovementType::Clamped);
    return rect;
}

GridLayoutGroup& addGrid(GameObject& object) {
    auto& grid = object.add<GridLayoutGroup>(glm::vec2(kCell, kCell), glm::vec2(kCellSpacing, kCellSpacing));
    // The column count is fixed, so more items add rows and never widen the grid.
    grid.setConstraint(GridLayoutGroup::Constraint::FixedColumnCount, kColumns);
    grid.setChildAlignment(TextAnchor::UpperCenter);
    grid.setPadding(Padding(10, 10, 10, 10));
    return grid;
}

// A small round badge in a corner of an item.
GameObject& addBadge(GameObject& parent, const std::string& name, glm::vec2 corner, Color color, float size = 52) {
    auto& badge = createChild(parent, name);
    // The pivot sits in the corner too, so the offset is the gap to the item's edges.
    badge.get<RectTransform>()->anchor(corner).size(size, size).position(corner.x > 0.5f ? -4 : 4, corner.y > 0.5f ? -4 : 4);
    // The badge lets taps through to the item's button beneath it.
    badge.add<Image>(color).setRaycastTarget(false);
    return badge;
}

// Children are drawn in sibling order, later ones on top, so the order of creation here is also
// the layering. The optional parts start inactive and are handed to the item component through
// Parts.
void buildElementItem(GameObject& root) {
    root.add<RectTransform>().size(kCell, kCell);
    auto& background = root.add<Image>(Color::white());
    auto& button = root.add<Button>();
    button.setTargetGraphic(&background);
    auto& card = createChild(root, "Card");
    // The card is smaller than the background by 6 units a side, 138 in a 150 cell, which leaves a
    // rim of the background visible. The background is the image passed to the component along
    // with the selected colour.
    card.get<RectTransform>()->stretch().inset(6);
    card.add<Image>(UiStyle::CardColor()).setRaycastTarget(false);

    auto& icons = createChild(root, "IconContainer");
    icons.get<RectTransform>()->stretch().inset(14);

    auto& generator = addBadge(root, "GeneratorIcon", {0, 1}, UiStyle::AccentColor(), 40);
    UiStyle::AddLabel(generator, "Cog", "G", 28, true, TextAnchor::MiddleCenter, UiStyle::DarkTextColor());
    generator.setActive(false);

    auto& number = addBadge(root, "NumberContainer", {1, 0}, UiStyle::PanelEdgeColor(), 48);
    auto& numberText = UiStyle::AddLabel(number, "Number", "", 30, true);

    auto& unknown = createChild(root, "UnknownContainer");
    unknown.get<RectTransform>()->stretch().inset(6);
    unknown.add<Image>(UiStyle::EmptyCellColor()).setRaycastTarget(false);
    UiStyle::AddLabel(unknown, "Question", "?", 72, true);
    unknown.setActive(false);
    // The number was created before the unknown cover, which would hide it; moving it last puts it
    // above the cover. The locker is created afterwards and so ends up on top of both.
    number.setAsLastSibling();
    number.setActive(false);  // shown by Setup when the item has a tier number

    auto& locker = addBadge(root, "Locker", {1, 1}, UiStyle::PanelEdgeColor(), 44);
    UiStyle::AddLabel(locker, "Lock", "L", 26, true, TextAnchor::MiddleCenter, UiStyle::AccentColor());
    locker.setActive(false);

    ElementInfo::ElementInfoItemComponent::Parts parts;
    parts.Button = &button;
    parts.SelectedColor = UiStyle::SelectedColor();
    parts.BackgroundImage = &background;
    parts.GeneratorIcon = &generator;
    parts.IconContainer = &icons;
    parts.NumberText = &numberText;
    parts.NumberContainer = &number;
    parts.UnknownContainer = &unknown;
    parts.LockerObject = &locker;
    root.add<ElementInfo::ElementInfoItemComponent>(parts);
}

// Builds one titled group: a heading with a grid under it, stacked by a vertical layout.
ElementInfo::ElementInfoItemsPanelComponent& addItemsPanel(GameObject& content, const std::string& name) {
    auto& panel = createChild(content, name);
    panel.get<RectTransform>()->setAnchors({0, 1}, {1, 1}).setPivot({0.5f, 1}).setSizeDelta({0, 300}).setAnchoredPosition(
        {0, -24});
    auto& layout = panel.add<VerticalLayoutGroup>();
    // The layout sets the children's width but not their height, so the title keeps its 60 units
    // and the grid the height given to it.
    layout.setChildControlSize(true, false).setChildForceExpand(true, false);
    auto& title = UiStyle::AddLabel(panel, "Title", "", 38, true, TextAnchor::MiddleLeft);
    title.rect().setAnchors({0, 1}, {1, 1}).setPivot({0.5f, 1}).setSizeDelta({0, 60});
    auto& gridObject = createChild(panel, "Grid");
    // Starts one row high.
    gridObject.get<RectTransform>()->setSizeDelta({0, kCell});
    auto& grid = addGrid(gridObject);
    return panel.add<ElementInfo::ElementInfoItemsPanelComponent>(&title, &grid);
}

void buildElementInfoWindow(GameObject& root) {
    auto frame = UiStyle::BuildWindowFrame(root, {980, 1500}, "");
    // The 130 units at the top keep the list clear of the window title. In a 1500-high panel this
    // leaves a viewport of 1500 - 130 - 40 = 1330.
    auto& content = addScrollView(*frame.Panel, 130, 40);
    content.gameObject().add<ElementInfo::ElementInfoWindowContent>();
    ElementInfo::ElementInfoWindow::Parts parts;
    parts.WindowTitleText = frame.Title;
    parts.SpacingBetweenPanels = 24;
    parts.SpacingInsidePanels = 12;
    parts.EvolutionPanel = &addItemsPanel(content.gameObject(), "EvolutionPanel");
    parts.GeneratesPanel = &addItemsPanel(content.gameObject(), "GeneratesPanel");
    parts.CreatedFromPanel = &addItemsPanel(content.gameObject(), "CreatedFromPanel");
    parts.ScrollContent = &content;
    auto& view = root.add<ElementInfo::ElementInfoWindow>(parts);
    view.SetCloseButton(frame.CloseButton);
    view.SetClickOutsideArea(frame.OutsideArea);
}

// The blocks are placed by fixed distances from the panel's top: progress from 130 to 330, the
// prize heading from 350 to 420, the prizes from 430 to 784. The button hangs from the bottom edge
// and covers 850 to 980 of the 1100 units. A taller block means moving the ones below it.
void buildUserInfoWindow(GameObject& root) {
    auto frame = UiStyle::BuildWindowFrame(root, {980, 1100}, "Level");
    GameObject& panel = *frame.Panel;

    auto& progressBlock = createChild(panel, "Progress");
    progressBlock.get<RectTransform>()->setAnchors({0, 1}, {1, 1}).setPivot({0.5f, 1}).setSizeDelta({-60, 200})
        .setAnchoredPosition({0, -130});
    auto& levelBadge = createChild(progressBlock, "LevelBadge");
    // The badge ends at 10 + 170 = 180, and the bar's left inset of 200 leaves a gap of 20 beside
    // it.
    levelBadge.get<RectTransform>()->anchor({0, 0.5f}).size(170, 170).position(10, 0);
    levelBadge.add<Image>(UiStyle::AccentColor()).setRaycastTarget(false);
    auto& levelLabel = UiStyle::AddLabel(levelBadge, "Level", "", 80, true, TextAnchor::MiddleCenter,
                                         UiStyle::DarkTextColor());
    auto& fill = UiStyle::AddBar(progressBlock, "Bar");
    // AddBar returns the fill, so the placement goes to its parent, the bar's back. Insets of 60
    // above and below leave 80 of the block's 200 units.
    fill.gameObject().parent()->get<RectTransform>()->stretch().inset(200, 10, 60, 60);
    // Attached to the back rather than to the fill, and created after the fill, so it is drawn
    // over it.
    auto& progressLabel = UiStyle::AddLabel(*fill.gameObject().parent(), "ProgressText", "", 40, true);
    progressBlock.add<UserProgress::UserProgressComponent>(&levelLabel, &progressLabel, &fill);

    auto& prizesTitle = UiStyle::Localize(UiStyle::AddLabel(panel, "PrizesTitle", "Prizes", 40, true), "USER_INFO_NEXT_REWARDS");
    prizesTitle.rect().setAnchors({0, 1}, {1, 1}).setPivot({0.5f, 1}).setSizeDelta({0, 70}).setAnchoredPosition({0, -350});
    auto& prizes = createChild(panel, "Prizes");
    // Room for two rows: 2 * 150 + 3 * 18 = 354 units, where two rows, one gap and the grid's
    // padding need 338. An eleventh prize would start a third row and run past this height.
    prizes.get<RectTransform>()->setAnchors({0, 1}, {1, 1}).setPivot({0.5f, 1}).setSizeDelta({-60, 2 * kCell + 3 * kCellSpacing})
        .setAnchoredPosition({0, -430});
    addGrid(prizes);

    auto& levelUp = UiStyle::AddButton(panel, "LevelUpButton", UiStyle::ButtonKind::Green, "Level up!", 48);
    UiStyle::LocalizeCaption(levelUp, "LEVEL_UP_TITLE");
    levelUp.rect().anchor({0.5f, 0}).size(460, 130).position(0, 120);

    UserProgress::UserInfoWindow::Parts parts;
    parts.LevelUpButton = &levelUp;
    parts.PrizesContainer = prizes.get<RectTransform>();
    parts.UserProgress = progressBlock.get<UserProgress::UserProgressComponent>();
    auto& view = root.add<UserProgress::UserInfoWindow>(parts);
    view.SetCloseButton(frame.CloseButton);
    view.SetClickOutsideArea(frame.OutsideArea);
}

void buildInventoryWindow(GameObject& root) {
    auto frame = UiStyle::BuildWindowFrame(root, {980, 1400}, "Inventory");
    UiStyle::Localize(*frame.Title, "INVENTORY_TITLE");
    auto& content = addScrollView(*frame.Panel, 130, 40);
    addGrid(content.gameObject());
    // The content takes its height from the grid. Seven rows need 7 * 150 + 6 * 18 + 20 = 1178
    // units and fit the 1230-high viewport; an eighth brings it to 1346 and the list has to
    // scroll.
    content.gameObject().add<ContentSizeFitter>().setVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
    auto& view = root.add<Inventory::InventoryWindow>(&content);
    view.SetCloseButton(frame.CloseButton);
    view.SetClickOutsideArea(frame.OutsideArea);
}

// The cell carries two buttons, the whole cell and a small one in its top right corner. The small
// one is added after the icons, so it lies above them.
void buildInventoryItem(GameObject& root) {
    root.add<RectTransform>().size(kCell, kCell);
    auto& background = root.add<Image>(UiStyle::CardColor());
    auto& itemButton = root.add<Button>();
    itemButton.setTargetGraphic(&background);
    auto& icons = createChild(root, "IconContainer");
    icons.get<RectTransform>()->stretch().inset(14);
    auto& info = UiStyle::AddButton(root, "InfoButton", UiStyle::ButtonKind::Blue, "i", 30);
    info.rect().anchor({1, 1}).size(48, 48).position(-6, -6);
    root.add<Inventory::InventoryWindowItemComponent>(&itemButton, &info, &icons);
}

void buildEmptyCell(GameObject& root) {
    root.add<RectTransform>().size(kCell, kCell);
    // There is no button here, and the image does not catch taps either.
    root.add<Image>(UiStyle::EmptyCellColor()).setRaycastTarget(false);
}

void buildPaidCell(GameObject& root) {
    root.add<RectTransform>().size(kCell, kCell);
    auto& background = root.add<Image>(UiStyle::AccentColor());
    auto& buy = root.add<Button>();
    buy.setTargetGraphic(&background);
    auto& plus = UiStyle::AddLabel(root, "Plus", "+", 72, true, TextAnchor::MiddleCenter, UiStyle::DarkTextColor());
    // The bottom 50 units are kept free of the plus sign's area to make room for the price line.
    plus.rect().stretch().inset(0, 0, 0, 50);
    auto& priceIcon = createChild(root, "PriceIcon");
    priceIcon.get<RectTransform>()->anchor({0, 0}).size(44, 44).position(12, 10);
    auto& price = UiStyle::AddLabel(root, "Price", "", 34, true, TextAnchor::MiddleLeft, UiStyle::DarkTextColor());
    // The icon covers 12 to 56 across, so the price starts at 60. Its width is 150 - 64 = 86,
    // which ends it at 146, just inside the cell.
    price.rect().setAnchors({0, 0}, {1, 0}).setPivot({0, 0}).setSizeDelta({-64, 56}).setAnchoredPosition({60, 4});
    root.add<Inventory::InventoryWindowPaidCellComponent>(&buy, &price, &priceIcon);
}

}  // namespace

// Has to run before a window or cell is created from one of these paths. Two paths share
// buildElementItem, so a change to that builder shows both in the element info window and among
// the level-up prizes.
void WindowTemplates::Register() {
    // The windows are laid out in the same reference units as the board's canvas.
    engine::Templates::registerTemplate(Core::WindowSystem::Factory::WindowFactory::RootPath, [](GameObject& root) {
        root.add<Canvas>();
        root.add<CanvasScaler>(glm::vec2(1080.f, 1920.f), 0.5f);
        // Uses getOrAdd so that a RectTransform already on the root is kept and not added twice.
        root.getOrAdd<RectTransform>();
    });
    engine::Templates::registerTemplate(ElementInfoWindow, buildElementInfoWindow);
    engine::Templates::registerTemplate(ElementInfoWindowItem, buildElementItem);
    engine::Templates::registerTemplate(UserInfoWindow, buildUserInfoWindow);
    engine::Templates::registerTemplate(UserProgressWindowItem, buildElementItem);
    engine::Templates::registerTemplate(InventoryWindow, buildInventoryWindow);
    engine::Templates::registerTemplate(InventoryWindowItem, buildInventoryItem);
    engine::Templates::registerTemplate(InventoryWindowEmptyCell, buildEmptyCell);
    engine::Templates::registerTemplate(InventoryWindowPaidCell, buildPaidCell);
}

// The view type in each pair is the component that the matching builder puts on its root, so the
// two must be changed together.
void WindowTemplates::RegisterWindows() {
    using Core::WindowSystem::SortingLayers;
    using Core::WindowSystem::WindowName;
    using Core::WindowSystem::WindowsStorage;
    WindowsStorage::Register<Inventory::InventoryPresenter, Inventory::InventoryWindow>(WindowName::Inventory,
                                                                                        SortingLayers::Main);
    WindowsStorage::Register<UserProgress::UserInfoPresenter, UserProgress::UserInfoWindow>(WindowName::UserInfo,
                                                                                            SortingLayers::Main);
    // Placed on the Popup layer, unlike the two windows above; a tap on a prize opens it from the
    // level-up window.
    WindowsStorage::Register<ElementInfo::ElementInfoPresenter, ElementInfo::ElementInfoWindow>(WindowName::ElementInfo,
                                                                                                SortingLayers::Popup);
}

}  // namespace Blendora::Game::Windows
