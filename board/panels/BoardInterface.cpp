/*
 * Builds the board scene's interface tree under a canvas and hands the new widgets to the
 * components that drive them. Build finds or creates the safe area and then runs one builder per
 * region; a region that already stands is skipped, so a second call adds nothing. The top panel
 * gathers its labels, icons and containers in a HudSlots and passes it to BuildHud, which is
 * public so that other frames can supply their own slots. The info panel makes its action rows
 * with actionRow and attaches one info component to each. RegisterTemplates is a separate step
 * that Build does not run.
 */
#include "board/panels/BoardInterface.h"

#include "board/art/GameArt.h"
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

// Shared by the top band's height and the board container's top inset, so the board starts exactly
// where the band ends; change it here and both move.
constexpr float kTopHeight = 230.0f;
constexpr float kInfoHeight = BoardInterface::InfoPanelHeight;
constexpr float kStripHeight = BoardInterface::InventoryStripHeight;

GameObject& band(GameObject& parent, const std::string& name, Color color) {
    auto& object = createChild(parent, name);
    UiStyle::AddPanel(object, color);
    return object;
}

// A HUD counter: a rounded plate with the slot of its currency's icon and a value label.
struct Counter {
    // The plate itself is not returned; callers reach it as the parent of Value, so the label must
    // stay a direct child of the plate.
    Label* Value = nullptr;
    GameObject* Icon = nullptr;
};

// The icon covers 8 to 92 from the plate's left edge (8 + 84), and the value starts at 98, which
// leaves a gap of 6. Changing the icon's size means moving the label's inset as well.
Counter counter(GameObject& parent, const std::string& name, float x, float width) {
    auto& plate = band(parent, name, UiStyle::PanelEdgeColor());
    plate.get<RectTransform>()->anchor({0, 0.5f}).size(width, 110).position(x, 20);
    auto& icon = createChild(plate, "Icon");
    icon.get<RectTransform>()->anchor({0, 0.5f}).size(84, 84).position(8, 0);
    auto& value = UiStyle::AddLabel(plate, "Value", "", 48, true, TextAnchor::MiddleLeft);
    value.rect().stretch().inset(98, 8, 0, 0);
    value.setAutoSize(22, 48);  // large balances shrink rather than being cut
    return {&value, &icon};
}

void buildTopPanel(GameObject& safeArea) {
    // An existing TopPanel is taken as complete: nothing is added to it, and BuildHud is not run
    // for it.
    if (safeArea.find("TopPanel")) return;
    auto& top = band(safeArea, "TopPanel", UiStyle::PanelColor());
    top.get<RectTransform>()->top(kTopHeight);

    // Level: badge with the number and the experience bar, which opens the level-up window.
    auto& level = createChild(top, "ProgressPanel");
    // The plates of this band are placed by hand with 15 units between them: level ends at 20 +
    // 300 = 320 and energy starts at 335, energy ends at 535 and gold starts at 550, gold ends at
    // 750 and the last counter starts at 765. Widening one means shifting those to its right.
    level.get<RectTransform>()->anchor({0, 0.5f}).size(300, 130).position(20, 20);
    auto& levelButton = level.add<Button>();
    levelButton.setTargetGraphic(&UiStyle::AddPanel(level, UiStyle::PanelEdgeColor()));
    auto& badge = createChild(level, "LevelBadge");
    badge.get<RectTransform>()->anchor({0, 0.5f}).size(110, 110).position(10, 0);
    // The badge takes no pointer hits of its own; the plate behind it is the button's target
    // graphic.
    badge.add<Image>(UiStyle::AccentColor()).setRaycastTarget(false);
    auto& levelLabel = UiStyle::AddLabel(badge, "Level", "", 56, true, TextAnchor::MiddleCenter, UiStyle::DarkTextColor());
    auto& fill = UiStyle::AddBar(level, "Bar");
    // AddBar returns the fill image, so the bar's frame is its parent, and that is what gets laid
    // out. The left inset of 130 clears the badge, which ends at 10 + 110 = 120.
    fill.gameObject().parent()->get<RectTransform>()->stretch().inset(130, 14, 40, 40);
    auto& gifts = createChild(level, "Gifts");
    gifts.get<RectTransform>()->anchor({1, 1}).size(1, 1);

    const Counter energyCounter = counter(top, "EnergyPanel", 335, 200);
    auto& timer = UiStyle::AddLabel(*energyCounter.Value->gameObject().parent(), "Timer", "", 30, false);
    // Hangs below the plate: anchored to its bottom edge with the pivot at the top, 4 units down.
    // The plate's bottom is 115 + 20 - 55 = 80 above the band's bottom, so the timer spans from 76
    // down to 32 and stays inside the band.
    timer.rect().setAnchors({0, 0}, {1, 0}).setPivot({0.5f, 1}).setSizeDelta({0, 44}).setAnchoredPosition({0, -4});
    const Counter goldCounter = counter(top, "SoftCurrencyPanel", 550, 200);
    const Counter tarnelCounter = counter(top, "HardCurrencyPanel", 765, 180);

    // The stock button at the right end; the slot stays while the button hides.
    auto& slot = createChild(top, "StockSlot");
    slot.get<RectTransform>()->anchor({1, 0.5f}).size(115, 115).position(-15, 20);

    // The counters' plates go in as the HUD objects and their labels and icons beside them.
    // BuildHud adds components only for the objects that are set, so a slot forgotten here leaves
    // its counter without one.
    BoardInterface::HudSlots slots;
    slots.Host = &top;
    slots.Progress = &level;
    slots.ProgressButton = &levelButton;
    slots.LevelLabel = &levelLabel;
    slots.ExperienceFill = &fill;
    slots.GiftContainer = &gifts;
    slots.Energy = energyCounter.Value->gameObject().parent();
    slots.EnergyLabel = energyCounter.Value;
    slots.EnergyTimer = &timer;
    slots.EnergyIcon = energyCounter.Icon;
    slots.SoftCurrency = goldCounter.Value->gameObject().parent();
    slots.SoftCurrencyLabel = goldCounter.Value;
    slots.SoftCurrencyIcon = goldCounter.Icon;
    slots.HardCurrency = tarnelCounter.Value->gameObject().parent();
    slots.HardCurrencyLabel = tarnelCounter.Value;
    slots.HardCurrencyIcon = tarnelCounter.Icon;
    slots.StockSlot = &slot;
    BoardInterface::BuildHud(slots);
}

void buildBoardPanel(GameObject& safeArea) {
    GameObject* container = safeArea.find("MainViewContainer");
    if (!container) {
        container = &createChild(safeArea, "MainViewContainer");
        // Only a container created here gets these insets; one that already exists keeps its own
        // layout. The bottom inset is 300 + 210 = 510, the info panel plus the inventory strip.
        container->get<RectTransform>()->stretch().inset(0, 0, kTopHeight, kInfoHeight + kStripHeight);
    }
    // Checked apart from the container, because a container may already stand without the panel
    // inside it.
    if (!container->find("BoardViewPanel")) createChild(*container, "BoardViewPanel").get<RectTransform>()->stretch().inset(20);
}

// A sub-panel row of the info panel: a caption and, when given, an action button with a
// price at the right end. A row with a detail (a countdown, the player's own count) puts the
// caption over it, so neither runs into the other whatever their lengths.
struct ActionRow {
    GameObject* Row = nullptr;
    Label* Cost = nullptr;
    GameObject* CostIcon = nullptr;
    Button* Action = nullptr;
    // Null unless the row was made with a detail name; check that before using it.
    GameObject* Detail = nullptr;
};

constexpr float kRowHeight = 96.0f;
constexpr float kRowButtonWidth = 220.0f;
constexpr float kRowTextLeft = 20.0f;
// The button sits 10 in from the right edge and so covers the last 230 units; a text inset of 250
// leaves 20 free before it.
constexpr float kRowTextRight = kRowButtonWidth + 30.0f;  // the button and a gap

// Creates the row with empty price and detail slots and leaves filling them to the caller.
// Pointers in the result belong to the scene tree, so they are good only while the row exists.
ActionRow actionRow(GameObject& parent, const std::string& name, const std::string& caption, const std::string& key,
                    const std::string& detail = "") {
    const bool withDetail = !detail.empty();
    ActionRow row;
    auto& object = createChild(parent, name);
    object.add<LayoutElement>().setPreferredHeight(kRowHeight).setPreferredWidth(480);
    object.add<Image>(UiStyle::PanelEdgeColor()).setRaycastTarget(false);
    row.Row = &object;
    auto& label = UiStyle::AddLabel(object, "Caption", caption, withDetail ? 30 : 34, true, TextAnchor::MiddleLeft);
    // A long translation shrinks down to size 20 on its single line instead of wrapping out of the
    // row.
    label.setWrapping(false).setAutoSize(20, withDetail ? 30 : 34);
    // Without a key the caption keeps the literal text passed in.
    if (!key.empty()) UiStyle::Localize(label, key);
    if (withDetail) {
        // The row is split at half its height: of 96 units, the caption gets the upper 48 and the
        // detail the lower 48, each less 6 at the outer edge, so 42. Both share the same left and
        // right insets and line up.
        label.rect().setAnchors({0, 0.5f}, {1, 1}).setOffsetMin({kRowTextLeft, 0}).setOffsetMax({-kRowTextRight, -6});
        row.Detail = &createChild(object, detail);
        row.Detail->get<RectTransform>()->setAnchors({0, 0}, {1, 0.5f}).setOffsetMin({kRowTextLeft, 6}).setOffsetMax(
            {-kRowTextRight, 0});
    } else {
        label.rect().stretch().inset(kRowTextLeft, kRowTextRight, 0, 0);
    }
    row.Action = &UiStyle::AddButton(object, "Button", UiStyle::ButtonKind::Green);
    row.Action->rect().anchor({1, 0.5f}).size(kRowButtonWidth, 76).position(-10, 0);
    // Inside the 220 wide button the icon covers 12 to 60 and the price runs from 70 to 210, so a
    // price has 140 units.
    auto& icon = createChild(row.Action->gameObject(), "CostIcon");
    icon.get<RectTransform>()->anchor({0, 0.5f}).size(48, 48).position(12, 0);
    row.CostIcon = &icon;
    row.Cost = &UiStyle::AddLabel(row.Action->gameObject(), "Cost", "", 36, true, TextAnchor::MiddleLeft);
    row.Cost->rect().stretch().inset(70, 10, 0, 0);
    // The row leaves here inactive, and its info component is added afterwards while it is still
    // hidden.
    object.setActive(false);
    return row;
}

// An image of the currency's sprite filling the container (the split price's splitter,
// which no config names).
void currencyImage(GameObject& container, const char* currency) {
    // When no sprite is found under the currency's name the image is still added, only without a
    // sprite.
    auto& image = container.add<Image>();
    if (auto sprite = Art::GameArt::SpriteAt(std::string(Art::GameArt::CurrencyPrefix) + currency))
        image.setSprite(*sprite);
    image.setPreserveAspect(true).setRaycastTarget(false);
}

void buildInfoPanel(GameObject& safeArea) {
    if (safeArea.find("InfoPanel")) return;
    auto& panel = band(safeArea, "InfoPanel", UiStyle::PanelColor());
    panel.get<RectTransform>()->setAnchors({0, 0}, {1, 0}).setPivot({0.5f, 0}).setSizeDelta({0, kInfoHeight})
        .setAnchoredPosition({0, kStripHeight});

    // The panel starts with this hint visible, while the details, the action rows and the info
    // button are switched off.
    auto& common = UiStyle::Localize(UiStyle::AddLabel(panel, "CommonLabel", "Tap an item to see what it is", 38, false),
                                     "INFO_PANEL_HINT");
    common.rect().stretch().inset(30);

    auto& details = createChild(panel, "Common");
    // The right inset of 560 keeps the text clear of the action column, which takes 520 + 20 = 540
    // from the right edge; 20 units remain between them.
    details.get<RectTransform>()->stretch().inset(30, 560, 20, 20);
    auto& name = UiStyle::AddLabel(details, "Name", "", 44, true, TextAnchor::UpperLeft);
    name.rect().top(60);
    auto& description = UiStyle::AddLabel(details, "Description", "", 30, false, TextAnchor::UpperLeft);
    description.rect().stretch().inset(0, 0, 70, 0);
    description.setWrapping(true);
    auto& commonInfo = details.add<InfoPanel::ElementCommonInfo>(&name, &description);
    details.setActive(false);

    auto& actions = createChild(panel, "Actions");
    // The column is 300 - 30 = 270 high. Two rows of kRowHeight with the spacing of 10 take 202 of
    // that, while three would need 308.
    actions.get<RectTransform>()->setAnchors({1, 0}, {1, 1}).setPivot({1, 0.5f}).setSizeDelta({520, -30})
        .setAnchoredPosition({-20, 0});
    auto& layout = actions.add<VerticalLayoutGroup>();
    layout.setSpacing(10).setChildControlSize(true, false).setChildForceExpand(true, false);
    layout.setChildAlignment(TextAnchor::MiddleCenter);

    // Rows are created as children of the column in the order they are to be stacked, so moving
    // one of these blocks reorders the buttons.
    auto sell = actionRow(actions, "Sell", "Sell", "ELEMENT_SELL");
    auto& sellInfo = sell.Row->add<InfoPanel::ElementSellInfo>(sell.Cost, sell.CostIcon, sell.Action);
    auto split = actionRow(actions, "Split", "Split", "ELEMENT_SPLIT", "Owned");
    currencyImage(*split.CostIcon, "Splitter");
    // "You have [splitter] N": the count the price is paid from.
    auto& ownedCaption = UiStyle::AddLabel(*split.Detail, "Caption", "You have", 26, false, TextAnchor::MiddleLeft);
    ownedCaption.setWrapping(false).setAutoSize(18, 26);
    // The detail line is laid out by hand: the caption covers 0 to 130, the icon 134 to 170, and
    // the count starts at 176. With a row 520 wide the detail has 520 - 20 - 250 = 250 units,
    // which leaves 74 for the count.
    ownedCaption.rect().setAnchors({0, 0}, {0, 1}).setPivot({0, 0.5f}).setSizeDelta({130, 0});
    ownedCaption.rect().setAnchoredPosition({0, 0});
    auto& ownedIcon = createChild(*split.Detail, "Icon");
    ownedIcon.get<RectTransform>()->anchor({0, 0.5f}).size(36, 36).position(134, 0);
    currencyImage(ownedIcon, "Splitter");
    auto& splitters = UiStyle::AddLabel(*split.Detail, "Splitters", "", 28, true, TextAnchor::MiddleLeft);
    splitters.rect().stretch().inset(176, 0, 0, 0);
    // This component gets the count label instead of a price icon, since the splitter's icon is
    // already set above.
    auto& splitInfo = split.Row->add<InfoPanel::ElementSplitInfo>(split.Cost, &splitters, split.Action);
    auto unlock = actionRow(actions, "Unlock", "Unlock", "ELEMENT_UNLOCK");
    auto& unlockInfo = unlock.Row->add<InfoPanel::ElementUnlockInfo>(unlock.Cost, unlock.CostIcon, unlock.Action);
    auto open = actionRow(actions, "Open", "Open", "ELEMENT_OPEN");
    auto& openInfo = open.Row->add<InfoPanel::ElementOpenInfo>(open.Cost, open.Action);
    auto skipOpening = actionRow(actions, "SkipOpening", "Opening", "ELEMENT_OPENING", "Timer");
    // The countdown label sits directly on the detail object, unlike the split row, which puts
    // several children into it.
    auto& timer = skipOpening.Detail->add<Label>("", 30.0f, engine::FontStyle::Bold);
    timer.setAlignment(TextAnchor::MiddleLeft).setWrapping(false).setColor(UiStyle::AccentColor());
    timer.setRaycastTarget(false);
    auto& skipOpeningInfo = skipOpening.Row->add<InfoPanel::ElementSpeedUpOpeningInfo>(skipOpening.Cost, &timer,
                                                                                       skipOpening.CostIcon,
                                                                                       skipOpening.Action);
    auto skipCharging = actionRow(actions, "SkipCharging", "Refill", "");
    auto& skipChargingInfo = skipCharging.Row->add<InfoPanel::ElementSpeedUpChargingInfo>(
        skipCharging.Cost, skipCharging.CostIcon, skipCharging.Action);

    auto& info = UiStyle::AddButton(panel, "InfoButton", UiStyle::ButtonKind::Blue, "i", 44);
    info.rect().anchor({0, 1}).size(72, 72).position(470, -16);
    info.gameObject().setActive(false);

    // Added last because it takes pointers to the parts built above. A new action needs its row in
    // the column and also its info component in this list; a row left out of the list is never
    // handed to the panel.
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
    UiStyle::LocalizeCaption(open, "TAB_STORAGE");
    open.rect().anchor({0, 0.5f}).size(150, 150).position(20, 0);
    // Items are squares of the row's height: at 130 the six cells a new inventory has fit
    // the row of a phone in portrait.
    auto& row = createChild(strip, "Items");
    // The insets give the row its height: 210 - 40 - 40 = 130. Six cells of 130 with five gaps of
    // 10 need 830 units, and with the side insets of 180 and 20 the strip must be at least 1030
    // wide to show them whole.
    row.get<RectTransform>()->stretch().inset(180, 20, 40, 40);
    row.add<Image>(UiStyle::PanelColor()).setRaycastTarget(false);
    // Clips the content to the row, so cells beyond its width do not draw over the rest of the
    // strip.
    row.add<Mask>(true);
    auto& content = createChild(row, "Content");
    content.get<RectTransform>()->stretch();
    auto& layout = content.add<HorizontalLayoutGroup>();
    // The layout only positions the cells, packed from the left; it neither resizes nor stretches
    // them, so each must bring its own size.
    layout.setSpacing(10).setChildControlSize(false, false).setChildForceExpand(false, false);
    layout.setChildAlignment(TextAnchor::MiddleLeft);
    strip.add<InventoryPanel::InventoryPanelComponent>(&open, content.get<RectTransform>());
}

// Template builder: it fills a root made by the caller, which is why it adds the RectTransform
// itself before setting a size.
void buildStripItem(GameObject& root) {
    root.add<RectTransform>().size(150, 150);
    auto& background = root.add<Image>(UiStyle::CardColor());
    auto& button = root.add<Button>();
    button.setTargetGraphic(&background);
    root.add<InventoryPanel::InventoryPanelItemComponent>(&button);
}

}  // namespace

// Each part is optional: an unset object leaves a null component pointer, which is passed on to
// the HudComponent as it is. Without a Host, a new object named Hud carries the HUD.
HUD::HudComponent& BoardInterface::BuildHud(const HudSlots& slots) {
    GameObject& host = slots.Host ? *slots.Host : GameObject::create("Hud");
    HUD::ProgressComponent* progress = nullptr;
    if (slots.Progress)
        progress = &slots.Progress->add<HUD::ProgressComponent>(slots.LevelLabel, slots.ExperienceFill, slots.GiftContainer,
                                                                slots.ProgressButton);
    HUD::EnergyComponent* energy = nullptr;
    if (slots.Energy) {
        // The countdown starts hidden, before the energy component is added.
        if (slots.EnergyTimer) slots.EnergyTimer->gameObject().setActive(false);
        energy = &slots.Energy->add<HUD::EnergyComponent>(slots.EnergyLabel, slots.EnergyTimer);
    }
    HUD::SoftCurrencyComponent* gold = nullptr;
    if (slots.SoftCurrency) gold = &slots.SoftCurrency->add<HUD::SoftCurrencyComponent>(slots.SoftCurrencyLabel);
    HUD::HardCurrencyComponent* tarnel = nullptr;
    if (slots.HardCurrency) tarnel = &slots.HardCurrency->add<HUD::HardCurrencyComponent>(slots.HardCurrencyLabel);
    auto& hud = host.add<HUD::HudComponent>(progress, gold, tarnel, energy);
    using Core::Configs::Types::CurrencyType;
    // Three entries are passed whatever was filled in; an unset icon slot goes in as null.
    hud.SetCurrencyIcons({{slots.EnergyIcon, CurrencyType::Energy},
                          {slots.SoftCurrencyIcon, CurrencyType::Soft},
                          {slots.HardCurrencyIcon, CurrencyType::Hard}});

    if (slots.StockSlot) {
        auto& slot = *slots.StockSlot;
        slot.add<Helpers::HudTargetComponent>(Enums::HudPanelType::ElementStock);
        auto& stockButton = UiStyle::AddButton(slot, "StockButton", UiStyle::ButtonKind::Orange);
        stockButton.rect().stretch();
        auto& icon = createChild(stockButton.gameObject(), "ElementContainer");
        icon.get<RectTransform>()->stretch().inset(8);
        stockButton.gameObject().setActive(false);
        // The component sits on the slot and not on the button, so the object that carries it
        // stays active when it switches the button off.
        auto& stock = slot.add<ElementsStock::ElementsStockComponent>(&stockButton, icon.get<RectTransform>());
        // The top panel component exists only together with a stock slot, and is made after the
        // stock component because it takes a pointer to it.
        host.add<TopPanel::TopPanelComponent>(&stock);
    }
    return hud;
}

void BoardInterface::RegisterTemplates() {
    // Stores the builder under the template's path; no item is made here.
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
    // The search covers the whole canvas and not just the safe area, so a HUD that another frame
    // placed elsewhere under it also prevents a second one.
    if (!mainCanvas.getInChildren<HUD::HudComponent>(true)) buildTopPanel(*safeArea);
}

}  // namespace Blendora::Game::UI
