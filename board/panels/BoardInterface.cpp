#include "board/panels/BoardInterface.h"

#include "board/hud/EnergyComponent.h"
#include "board/hud/HardCurrencyComponent.h"
#include "board/hud/HudComponent.h"
#include "board/hud/HudTargetComponent.h"
#include "board/hud/ProgressComponent.h"
#include "board/hud/SoftCurrencyComponent.h"
#include "board/panels/ElementsStock/ElementsStockComponent.h"
#include "board/panels/InfoPanel/ElementCommonInfo.h"
#include "board/panels/InfoPanel/ElementInfoPanelComponent.h"
#include "board/panels/InfoPanel/ElementOpenInfo.h"
#include "board/panels/InfoPanel/ElementSellInfo.h"
#include "board/panels/InfoPanel/ElementSpeedUpChargingInfo.h"
#include "board/panels/InfoPanel/ElementSpeedUpOpeningInfo.h"
#include "board/panels/InfoPanel/ElementSplitInfo.h"
#include "board/panels/InfoPanel/ElementUnlockInfo.h"
#include "board/panels/InventoryPanel/InventoryPanelComponent.h"
#include "board/panels/InventoryPanel/InventoryPanelItemComponent.h"
#include "board/panels/TopPanel/TopPanelComponent.h"
#include "board/windows/UiStyle.h"
#include "board/windows/WindowTemplates.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UI.h"

namespace Blendora::Game::UI {

using namespace engine::ui;
using engine::GameObject;
using Windows::UiStyle;

namespace {

constexpr float kTopHeight = 230.0f;
constexpr float kInfoHeight = 300.0f;
constexpr float kStripHeight = 210.0f;

GameObject& band(GameObject& parent, const std::string& name, Color color) {
    auto& object = createChild(parent, name);
    UiStyle::AddPanel(object, color);
    return object;
}

// A HUD counter: a rounded plate with an icon badge and a value label.
Label& counter(GameObject& parent, const std::string& name, float x, float width, Color badge, const std::string& mark) {
    auto& plate = band(parent, name, UiStyle::PanelEdgeColor());
    plate.get<RectTransform>()->anchor({0, 0.5f}).size(width, 110).position(x, 20);
    auto& icon = createChild(plate, "Icon");
    icon.get<RectTransform>()->anchor({0, 0.5f}).size(80, 80).position(10, 0);
    icon.add<Image>(badge).setRaycastTarget(false);
    UiStyle::AddLabel(icon, "Mark", mark, 40, true, TextAnchor::MiddleCenter, UiStyle::DarkTextColor());
    auto& value = UiStyle::AddLabel(plate, "Value", "", 48, true, TextAnchor::MiddleLeft);
    value.rect().stretch().inset(98, 8, 0, 0);
    value.setAutoSize(22, 48);  // large balances shrink rather than being cut
    return value;
}

void buildTopPanel(GameObject& safeArea) {
    if (safeArea.find("TopPanel")) return;
    auto& top = band(safeArea, "TopPanel", UiStyle::PanelColor());
    top.get<RectTransform>()->top(kTopHeight);

    // Level: badge with the number and the experience bar, which opens the level-up window.
    auto& level = createChild(top, "ProgressPanel");
    level.get<RectTransform>()->anchor({0, 0.5f}).size(300, 130).position(20, 20);
    auto& levelButton = level.add<Button>();
    levelButton.setTargetGraphic(&UiStyle::AddPanel(level, UiStyle::PanelEdgeColor()));
    auto& badge = createChild(level, "LevelBadge");
    badge.get<RectTransform>()->anchor({0, 0.5f}).size(110, 110).position(10, 0);
    badge.add<Image>(UiStyle::AccentColor()).setRaycastTarget(false);
    auto& levelLabel = UiStyle::AddLabel(badge, "Level", "", 56, true, TextAnchor::MiddleCenter, UiStyle::DarkTextColor());
    auto& fill = UiStyle::AddBar(level, "Bar");
    fill.gameObject().parent()->get<RectTransform>()->stretch().inset(130, 14, 40, 40);
    auto& gifts = createChild(level, "Gifts");
    gifts.get<RectTransform>()->anchor({1, 1}).size(1, 1);
    auto& progress = level.add<HUD::ProgressComponent>(&levelLabel, &fill, &gifts, &levelButton);

    auto& energyValue = counter(top, "EnergyPanel", 335, 200, UiStyle::BarFillColor(), "E");
    auto& timer = UiStyle::AddLabel(*energyValue.gameObject().parent(), "Timer", "", 30, false);
    timer.rect().setAnchors({0, 0}, {1, 0}).setPivot({0.5f, 1}).setSizeDelta({0, 44}).setAnchoredPosition({0, -4});
    timer.gameObject().setActive(false);
    auto& energy = energyValue.gameObject().parent()->add<HUD::EnergyComponent>(&energyValue, &timer);
    auto& goldValue = counter(top, "SoftCurrencyPanel", 550, 200, UiStyle::AccentColor(), "G");
    auto& gold = goldValue.gameObject().parent()->add<HUD::SoftCurrencyComponent>(&goldValue);
    auto& tarnelValue = counter(top, "HardCurrencyPanel", 765, 180, UiStyle::SelectedColor(), "V");
    auto& tarnel = tarnelValue.gameObject().parent()->add<HUD::HardCurrencyComponent>(&tarnelValue);
    top.add<HUD::HudComponent>(&progress, &gold, &tarnel, &energy);

    // The stock button at the right end; the slot stays while the button hides.
    auto& slot = createChild(top, "StockSlot");
    slot.get<RectTransform>()->anchor({1, 0.5f}).size(115, 115).position(-15, 20);
    slot.add<Helpers::HudTargetComponent>(Enums::HudPanelType::ElementStock);
    auto& stockButton = UiStyle::AddButton(slot, "StockButton", UiStyle::ButtonKind::Orange);
    stockButton.rect().stretch();
    auto& icon = createChild(stockButton.gameObject(), "ElementContainer");
    icon.get<RectTransform>()->stretch().inset(8);
    stockButton.gameObject().setActive(false);
    auto& stock = slot.add<ElementsStock::ElementsStockComponent>(&stockButton, icon.get<RectTransform>());
    top.add<TopPanel::TopPanelComponent>(&stock);
}

void buildBoardPanel(GameObject& safeArea) {
    GameObject* container = safeArea.find("MainViewContainer");
    if (!container) {
        container = &createChild(safeArea, "MainViewContainer");
        container->get<RectTransform>()->stretch().inset(0, 0, kTopHeight, kInfoHeight + kStripHeight);
    }
    if (!container->find("BoardViewPanel")) createChild(*container, "BoardViewPanel").get<RectTransform>()->stretch().inset(20);
}

// A sub-panel row of the info panel: a caption and, when given, an action button with a price.
struct ActionRow {
    GameObject* Row = nullptr;
    Label* Cost = nullptr;
    GameObject* CostIcon = nullptr;
    Button* Action = nullptr;
};

ActionRow actionRow(GameObject& parent, const std::string& name, const std::string& caption) {
    ActionRow row;
    auto& object = createChild(parent, name);
    object.add<LayoutElement>().setPreferredHeight(96).setPreferredWidth(480);
    object.add<Image>(UiStyle::PanelEdgeColor()).setRaycastTarget(false);
    row.Row = &object;
    auto& label = UiStyle::AddLabel(object, "Caption", caption, 34, true, TextAnchor::MiddleLeft);
    label.rect().stretch().inset(20, 240, 0, 0);
    row.Action = &UiStyle::AddButton(object, "Button", UiStyle::ButtonKind::Green);
    row.Action->rect().anchor({1, 0.5f}).size(220, 76).position(-10, 0);
    auto& icon = createChild(row.Action->gameObject(), "CostIcon");
    icon.get<RectTransform>()->anchor({0, 0.5f}).size(48, 48).position(12, 0);
    row.CostIcon = &icon;
    row.Cost = &UiStyle::AddLabel(row.Action->gameObject(), "Cost", "", 36, true, TextAnchor::MiddleLeft);
    row.Cost->rect().stretch().inset(70, 10, 0, 0);
    object.setActive(false);
    return row;
}

void buildInfoPanel(GameObject& safeArea) {
    if (safeArea.find("InfoPanel")) return;
    auto& panel = band(safeArea, "InfoPanel", UiStyle::PanelColor());
    panel.get<RectTransform>()->setAnchors({0, 0}, {1, 0}).setPivot({0.5f, 0}).setSizeDelta({0, kInfoHeight})
        .setAnchoredPosition({0, kStripHeight});

    auto& common = UiStyle::AddLabel(panel, "CommonLabel", "Tap an item to see what it is", 38, false);
    common.rect().stretch().inset(30);

    auto& details = createChild(panel, "Common");
    details.get<RectTransform>()->stretch().inset(30, 560, 20, 20);
    auto& name = UiStyle::AddLabel(details, "Name", "", 44, true, TextAnchor::UpperLeft);
    name.rect().top(60);
    auto& description = UiStyle::AddLabel(details, "Description", "", 30, false, TextAnchor::UpperLeft);
    description.rect().stretch().inset(0, 0, 70, 0);
    description.setWrapping(true);
    auto& commonInfo = details.add<InfoPanel::ElementCommonInfo>(&name, &description);
    details.setActive(false);

    auto& actions = createChild(panel, "Actions");
    actions.get<RectTransform>()->setAnchors({1, 0}, {1, 1}).setPivot({1, 0.5f}).setSizeDelta({520, -30})
        .setAnchoredPosition({-20, 0});
    auto& layout = actions.add<VerticalLayoutGroup>();
    layout.setSpacing(10).setChildControlSize(true, false).setChildForceExpand(true, false);
    layout.setChildAlignment(TextAnchor::MiddleCenter);

    auto sell = actionRow(actions, "Sell", "Sell");
    auto& sellInfo = sell.Row->add<InfoPanel::ElementSellInfo>(sell.Cost, sell.CostIcon, sell.Action);
    auto split = actionRow(actions, "Split", "Split");
    auto& splitters = UiStyle::AddLabel(*split.Row, "Splitters", "", 30, false, TextAnchor::MiddleRight);
    splitters.rect().stretch().inset(0, 250, 0, 0);
    auto& splitInfo = split.Row->add<InfoPanel::ElementSplitInfo>(split.Cost, &splitters, split.Action);
    auto unlock = actionRow(actions, "Unlock", "Unlock");
    auto& unlockInfo = unlock.Row->add<InfoPanel::ElementUnlockInfo>(unlock.Cost, unlock.CostIcon, unlock.Action);
    auto open = actionRow(actions, "Open", "Open");
    auto& openInfo = open.Row->add<InfoPanel::ElementOpenInfo>(open.Cost, open.Action);
    auto skipOpening = actionRow(actions, "SkipOpening", "Opening");
    auto& timer = UiStyle::AddLabel(*skipOpening.Row, "Timer", "", 34, true, TextAnchor::MiddleRight);
    timer.rect().stretch().inset(0, 250, 0, 0);
    auto& skipOpeningInfo = skipOpening.Row->add<InfoPanel::ElementSpeedUpOpeningInfo>(skipOpening.Cost, &timer,
                                                                                       skipOpening.CostIcon,
                                                                                       skipOpening.Action);
    auto skipCharging = actionRow(actions, "SkipCharging", "Refill");
    auto& skipChargingInfo = skipCharging.Row->add<InfoPanel::ElementSpeedUpChargingInfo>(
        skipCharging.Cost, skipCharging.CostIcon, skipCharging.Action);

    auto& info = UiStyle::AddButton(panel, "InfoButton", UiStyle::ButtonKind::Blue, "i", 44);
    info.rect().anchor({0, 1}).size(72, 72).position(470, -16);
    info.gameObject().setActive(false);

    panel.add<InfoPanel::ElementInfoPanelComponent>(
        &common.gameObject(),
        std::vector<InfoPanel::ElementInfo*>{&commonInfo, &sellInfo, &splitInfo, &unlockInfo, &openInfo, &skipOpeningInfo,
                                             &skipChargingInfo},
        &info);
}

void buildInventoryPanel(GameObject& safeArea) {
    if (safeArea.find("InventoryPanel")) return;
    auto& strip = band(safeArea, "InventoryPanel", UiStyle::PanelEdgeColor());
    strip.get<RectTransform>()->bottom(kStripHeight);
    auto& open = UiStyle::AddButton(strip, "OpenButton", UiStyle::ButtonKind::Orange, "Bag", 36);
    open.rect().anchor({0, 0.5f}).size(150, 150).position(20, 0);
    auto& row = createChild(strip, "Items");
    row.get<RectTransform>()->stretch().inset(190, 20, 30, 30);
    row.add<Image>(UiStyle::PanelColor()).setRaycastTarget(false);
    row.add<Mask>(true);
    auto& content = createChild(row, "Content");
    content.get<RectTransform>()->stretch();
    auto& layout = content.add<HorizontalLayoutGroup>();
    layout.setSpacing(10).setChildControlSize(false, false).setChildForceExpand(false, false);
    layout.setChildAlignment(TextAnchor::MiddleLeft);
    strip.add<InventoryPanel::InventoryPanelComponent>(&open, content.get<RectTransform>());
}

void buildStripItem(GameObject& root) {
    root.add<RectTransform>().size(150, 150);
    auto& background = root.add<Image>(UiStyle::CardColor());
    auto& button = root.add<Button>();
    button.setTargetGraphic(&background);
    root.add<InventoryPanel::InventoryPanelItemComponent>(&button);
}

}  // namespace

void BoardInterface::RegisterTemplates() {
    engine::Templates::registerTemplate(InventoryPanelItem, buildStripItem);
    Windows::WindowTemplates::Register();
}

void BoardInterface::Build(GameObject& mainCanvas) {
    GameObject* safeArea = mainCanvas.find(SafeAreaRoot);
    if (!safeArea) {
        safeArea = &createChild(mainCanvas, SafeAreaRoot);
        safeArea->get<RectTransform>()->stretch();
    }
    buildBoardPanel(*safeArea);
    buildInfoPanel(*safeArea);
    buildInventoryPanel(*safeArea);
    buildTopPanel(*safeArea);
}

}  // namespace Blendora::Game::UI
