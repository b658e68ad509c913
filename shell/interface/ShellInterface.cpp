/*
 * Builds the shell's part of the main scene in code: the top bar, the strip over the board, the
 * news line, the toast and the start curtain. Register hands Build to the game root as a callback,
 * and Build runs the section builders in order. Those sections that hold live elements write
 * pointers to them into one shared Bar. Only when it is filled does Build pass one half to the
 * board's HUD builder and the other to the HUD controller, so a new element must be created and
 * stored before those two calls.
 */
#include "shell/interface/ShellInterface.h"

#include <string>

#include "board/art/GameArt.h"
#include "board/panels/BoardInterface.h"
#include "board/root/GameRoot.h"
#include "board/windows/UiStyle.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UI.h"
#include "shell/hud/DrevikonHudController.h"
#include "shell/interface/CloudStartCurtain.h"
#include "shell/localization/LocalizedText.h"
#include "shell/notifications/FeatureSoonBadge.h"
#include "shell/notifications/FieldNotificationBridge.h"
#include "shell/notifications/VeldaraBroadcastTicker.h"
#include "shell/windows/ShellOverlay.h"

namespace Drevikon::UI {

using namespace engine::ui;
using Blendora::Game::UI::BoardInterface;
using Blendora::Game::Windows::UiStyle;
using engine::GameObject;

namespace {

// The phone layout's measures of the bar (the responsive layout refits them per device).
constexpr float kProfileWidth = 330.0f;
// 330 - 24 = 306: what the card's padding of 12 on the left and on the right leaves for its rows.
// Change it together with that padding.
constexpr float kInnerWidth = kProfileWidth - 24.0f;
// Room for three action buttons side by side: 3 * 96 plus two gaps of 10 is 308. A fourth column
// would need 414.
constexpr float kActionsWidth = 312.0f;
constexpr float kActionButton = 96.0f;
constexpr float kCurrenciesWidth = 378.0f;
// Three currency rows with two gaps of 12 take 3 * 64 + 24 = 216, exactly the height of their
// column.
constexpr float kRowHeight = 64.0f;

Color tarnelColor() { return Color::hex("#7CE0C3"); }

// Expects an object that already has a RectTransform; the objects made by createChild do.
RectTransform& sized(GameObject& object, float width, float height) {
    auto& rect = *object.get<RectTransform>();
    rect.size(width, height);
    return rect;
}

GameObject& child(GameObject& parent, const std::string& name, float width, float height) {
    auto& object = createChild(parent, name);
    sized(object, width, height);
    return object;
}

// Starts empty and stays on one line: a long number shrinks to 60% of the size at most, so 34 may
// go down to 20.4.
Label& rowText(GameObject& row, float width, float size) {
    auto& text = UiStyle::AddLabel(row, "Text", "", size, true, TextAnchor::MiddleLeft);
    text.setWrapping(false).setAutoSize(size * 0.6f, size);
    text.rect().size(width, kRowHeight);
    return text;
}

// An "Icon" child: the currency's sprite when there is one, else a tinted disc with a letter.
GameObject& rowIcon(GameObject& row, float side, const char* currency, Color fallback, const char* letter) {
    auto& icon = child(row, "Icon", side, side);
    // A null currency skips the sprite lookup and goes straight to the disc with the letter; a
    // name without a sprite ends there too.
    if (currency) {
        if (auto sprite = Blendora::Game::Art::GameArt::SpriteAt(std::string(Blendora::Game::Art::GameArt::CurrencyPrefix) +
                                                                 currency)) {
            icon.add<Image>(*sprite).setPreserveAspect(true).setRaycastTarget(false);
            return icon;
        }
    }
    icon.add<Image>(fallback).setRaycastTarget(false);
    // One letter never gives way to an ellipsis: on a small square it may touch the edges.
    UiStyle::AddLabel(icon, "Letter", letter, side * 0.6f, true, TextAnchor::MiddleCenter, UiStyle::DarkTextColor())
        .setWrapping(false)
        .setOverflow(TextOverflow::Overflow);
    return icon;
}

// The group only places its children. It neither sizes nor stretches them, so whatever is put in
// such a row must set its own width and height.
HorizontalLayoutGroup& rowGroup(GameObject& row, float spacing, Padding padding) {
    auto& group = row.add<HorizontalLayoutGroup>();
    group.setSpacing(spacing).setChildControlSize(false, false).setChildForceExpand(false, false);
    group.setPadding(padding).setChildAlignment(TextAnchor::MiddleLeft);
    return group;
}

// Plain pointers to objects that belong to the scene; the struct only carries them back to the
// builder.
struct CurrencyRow {
    GameObject* Row = nullptr;
    GameObject* Icon = nullptr;
    Label* Text = nullptr;
};

CurrencyRow currencyRow(GameObject& column, const std::string& name, const char* currency, Color fallback,
                        const char* letter) {
    CurrencyRow row;
    row.Row = &child(column, name, kCurrenciesWidth, kRowHeight);
    UiStyle::AddPanel(*row.Row, UiStyle::PanelEdgeColor()).setRaycastTarget(false);
    rowGroup(*row.Row, 12, Padding(16, 16, 6, 6));
    row.Icon = &rowIcon(*row.Row, 38, currency, fallback, letter);
    // The text gets what is left of the row: 378 less the side padding of 32, the gap of 12 and
    // the icon of 38 makes 296. A change to any of these above must be repeated here.
    row.Text = &rowText(*row.Row, kCurrenciesWidth - 32 - 12 - 38, 34);
    return row;
}

struct TroopRow {
    engine::ui::Button* Action = nullptr;
    Label* Text = nullptr;
};

TroopRow troopRow(GameObject& column, const std::string& name, Color color, const char* letter) {
    // The width of 0 is only a placeholder: the group of the troops column controls its children's
    // widths and shares the space between the two rows.
    auto& row = child(column, name, 0, 54);
    auto& plate = UiStyle::AddPanel(row, UiStyle::PanelEdgeColor());
    TroopRow troop;
    troop.Action = &row.add<engine::ui::Button>();
    // The plate is not taken out of raycasts as the currency rows' panels are, because here the
    // whole row is the button.
    troop.Action->setTargetGraphic(&plate);
    rowGroup(row, 6, Padding(6, 6, 2, 2));
    rowIcon(row, 24, nullptr, color, letter);
    troop.Text = &UiStyle::AddLabel(row, "Text", "", 24, true, TextAnchor::MiddleLeft);
    troop.Text->setWrapping(false).setOverflow(TextOverflow::Overflow);
    // Of the 306 wide column, 8 of padding and 8 of spacing leave 145 for each row. Padding 12,
    // icon 24, gap 6 and this 90 add up to 132, so the row holds them.
    troop.Text->rect().size(90, 54);
    return troop;
}

// An action button of the bar with a short caption; key, when given, localises it.
Button& actionButton(GameObject& actions, const std::string& name, UiStyle::ButtonKind kind, const std::string& caption,
                     const std::string& key = "") {
    auto& button = UiStyle::AddButton(actions, name, kind, caption, 22);
    button.rect().size(kActionButton, kActionButton);
    if (!key.empty()) UiStyle::LocalizeCaption(button, key);
    // A long caption (another language's) wraps rather than shrinking out of sight.
    if (GameObject* text = button.gameObject().find("Caption"))
        if (auto* label = text->get<Label>()) {
            // With 3 off each side the caption has 90 of the button's 96 to wrap in, and its size
            // moves between 16 and 22.
            label->setWrapping(true).setAutoSize(16, 22);
            label->rect().stretch().inset(3, 3, 1, 1);
        }
    return button;
}

// Collects what the section builders create: Hud goes to the controller, Board to the board's own
// panels. What the bar does not build, such as the wallet button, the avatar image and the three
// windows, stays null in Hud.
struct Bar {
    DrevikonHudController::Parts Hud;
    BoardInterface::HudSlots Board;
};

// The height of 216 holds the three rows of 64, 48 and 54, two gaps of 8 and the padding of 20,
// which is 202 together.
void buildProfileCard(GameObject& master, Bar& bar) {
    auto& card = child(master, "ProfileCard", kProfileWidth, 216);
    UiStyle::AddPanel(card, UiStyle::PanelEdgeColor()).setRaycastTarget(false);
    auto& column = card.add<VerticalLayoutGroup>();
    column.setSpacing(8).setChildControlSize(false, false).setChildForceExpand(false, false);
    column.setPadding(Padding(12, 12, 10, 10)).setChildAlignment(TextAnchor::UpperLeft);

    auto& header = child(card, "HeaderRow", kInnerWidth, 64);
    rowGroup(header, 8, Padding());
    auto& avatar = child(header, "AvatarFrame", 58, 58);
    auto& avatarImage = avatar.add<Image>(UiStyle::CardColor());
    bar.Hud.profileCapsuleButton = &avatar.add<engine::ui::Button>();
    bar.Hud.profileCapsuleButton->setTargetGraphic(&avatarImage);
    UiStyle::AddLabel(avatar, "Initial", "V", 34, true, TextAnchor::MiddleCenter, UiStyle::DarkTextColor());
    auto& badge = child(header, "LevelBadge", 70, 58);
    auto& badgeImage = badge.add<Image>(UiStyle::AccentColor());
    auto& levelButton = badge.add<engine::ui::Button>();
    levelButton.setTargetGraphic(&badgeImage);
    bar.Hud.levelBadgeText = &UiStyle::AddLabel(badge, "Level", "", 24, true, TextAnchor::MiddleCenter,
                                                UiStyle::DarkTextColor());
    bar.Hud.levelBadgeText->setWrapping(false).setAutoSize(14, 24);
    // The badge opens the board's level-up window and is where experience flies to.
    bar.Board.Progress = &badge;
    bar.Board.ProgressButton = &levelButton;
    auto& name = UiStyle::AddLabel(header, "PlayerName", "", 22, true, TextAnchor::MiddleLeft);
    name.setWrapping(false).setAutoSize(14, 22);
    // The name takes the rest of the header: 306 - 58 - 70 - 20 = 158. The 20 covers the two gaps
    // of 8 and leaves 4 spare.
    name.rect().size(kInnerWidth - 58 - 70 - 20, 64);
    bar.Hud.playerNameText = &name;

    auto& exp = child(card, "ExpRow", kInnerWidth, 48);
    auto& track = createChild(exp, "Bar");
    track.get<RectTransform>()->stretch().inset(0, 0, 6, 6);
    track.add<Image>(UiStyle::EmptyCellColor()).setRaycastTarget(false);
    auto& fill = createChild(track, "Fill");
    fill.get<RectTransform>()->stretch();
    fill.add<Image>(UiStyle::BarFillColor()).setRaycastTarget(false);
    // The range of 0 to 100 makes the slider's value a percentage. It is a display only: the
    // slider resizes the fill and, not being interactable, cannot be dragged.
    auto& slider = track.add<Slider>(0.f, 100.f, 0.f);
    slider.setFillRect(fill.get<RectTransform>()).setInteractable(false);
    bar.Hud.expProgressBar = &slider;
    // A child of the row and not of the track, created after it, so the text is drawn over the bar
    // and is not affected by the fill.
    auto& expText = UiStyle::AddLabel(exp, "ExpText", "", 17, true, TextAnchor::MiddleCenter);
    expText.setWrapping(false);
    bar.Hud.expProgressText = &expText;

    auto& troops = child(card, "TroopsColumn", kProfileWidth - 24, 54);
    auto& troopsGroup = troops.add<HorizontalLayoutGroup>();
    // Widths are controlled and expanded here, unlike in the other groups of the card, so both
    // troop rows come out equally wide; their heights stay their own.
    troopsGroup.setSpacing(8).setChildControlSize(true, false).setChildForceExpand(true, false);
    troopsGroup.setPadding(Padding(4, 4, 0, 0));
    const TroopRow labor = troopRow(troops, "LaborTroops", Color::hex("#8FD16B"), "W");
    const TroopRow battle = troopRow(troops, "BattleTroops", Color::hex("#E0555A"), "B");
    bar.Hud.laborTroopsButton = labor.Action;
    bar.Hud.laborTroopsText = labor.Text;
    bar.Hud.battleTroopsButton = battle.Action;
    bar.Hud.battleTroopsText = battle.Text;
}

void buildCurrencies(GameObject& master, Bar& bar) {
    auto& column = child(master, "CurrenciesColumn", kCurrenciesWidth, 216);
    auto& group = column.add<VerticalLayoutGroup>();
    group.setSpacing(12).setChildControlSize(false, false).setChildForceExpand(false, false);
    group.setChildAlignment(TextAnchor::UpperLeft);
    const CurrencyRow gold = currencyRow(column, "GoldRow", "Gold", UiStyle::AccentColor(), "G");
    const CurrencyRow vTarnel = currencyRow(column, "VTarnelRow", "vTarnel", UiStyle::BarFillColor(), "v");
    // TARNEL passes no currency name, so it shows the tinted disc with a T. It also has no board
    // slot below: only the HUD controller gets its label.
    const CurrencyRow tarnel = currencyRow(column, "TarnelRow", nullptr, tarnelColor(), "T");
    bar.Hud.goldText = gold.Text;
    bar.Hud.vTarnelText = vTarnel.Text;
    bar.Hud.tarnelText = tarnel.Text;
    // The board's counters ride on these rows: fly-to targets and the configured icons.
    bar.Board.SoftCurrency = gold.Row;
    bar.Board.SoftCurrencyIcon = nullptr;  // the row's icon is the currency's own already
    bar.Board.HardCurrency = vTarnel.Row;
}

void buildActions(GameObject& master, Bar& bar) {
    auto& actions = child(master, "ActionsContainer", kActionsWidth, 216);
    auto& grid = actions.add<GridLayoutGroup>();
    // Three cells fit the width of 312, so the six buttons make two rows, 2 * 96 + 10 = 202 high
    // within the 216. A seventh button would need a third row and overflow the bar.
    grid.setCellSize({kActionButton, kActionButton}).setSpacing({10, 10});
    using Kind = UiStyle::ButtonKind;
    bar.Hud.settingsButton = &actionButton(actions, "SettingsButton", Kind::Blue, "Settings", "SETTINGS_TITLE");
    bar.Hud.materialsButton = &actionButton(actions, "MaterialsButton", Kind::Blue, "Materials", "MATERIALS_TITLE");
    bar.Hud.notificationsButton = &actionButton(actions, "NotificationsButton", Kind::Blue, "Alerts", "HUD_ALERTS");
    // No screen behind it yet: the badge says so, the toast is the bar's own.
    FeatureSoonBadge::Attach(&bar.Hud.notificationsButton->gameObject(), "Notifications: No new alerts");
    bar.Hud.hubMenuButton = &actionButton(actions, "HubMenuButton", Kind::Orange, "Menu", "MENU_TITLE");
    // The market of the top bar is the shop: it opens the Shop tab.
    bar.Hud.shopButton = &actionButton(actions, "MarketButton", Kind::Orange, "Market", "HUD_MARKET");
    bar.Hud.adCenterButton = &actionButton(actions, "AdCenterButton", Kind::Grey, "Ads", "HUD_ADS");
    FeatureSoonBadge::Attach(&bar.Hud.adCenterButton->gameObject(), "Ad Center: Coming Soon!");
}

// Energy with its countdown and the reward stock: the board's own panels, over the board.
void buildBoardStrip(GameObject& mainView, Bar& bar) {
    auto& strip = createChild(mainView, ShellInterface::BoardStripName);
    // The strip is 20 in from each side, as the board view is, and sits 6 below the top. The board
    // view begins 16 below the strip's height, which leaves 10 between them.
    strip.get<RectTransform>()->top(ShellInterface::BoardStripHeight).setSizeDelta({-40, ShellInterface::BoardStripHeight})
        .setAnchoredPosition({0, -6});
    auto& energy = createChild(strip, "EnergyPanel");
    energy.get<RectTransform>()->anchor({0, 0.5f}).size(360, 88).position(0, 0);
    UiStyle::AddPanel(energy, UiStyle::PanelEdgeColor()).setRaycastTarget(false);
    auto& icon = createChild(energy, "Icon");
    icon.get<RectTransform>()->anchor({0, 0.5f}).size(72, 72).position(8, 0);
    auto& value = UiStyle::AddLabel(energy, "Value", "", 40, true, TextAnchor::MiddleLeft);
    // The icon ends at 80 and the value runs from 90 to 210, the timer from 200 to 344. They share
    // 10 units but are aligned away from each other.
    value.rect().stretch().inset(90, 150, 0, 0);
    value.setWrapping(false).setAutoSize(22, 40);
    auto& timer = UiStyle::AddLabel(energy, "Timer", "", 30, false, TextAnchor::MiddleRight, UiStyle::AccentColor());
    timer.rect().stretch().inset(200, 16, 0, 0);
    // The energy panel has two writers: the HUD controller gets the value's label, while the board
    // gets the panel, the timer and the icon.
    bar.Hud.energyText = &value;
    bar.Board.Energy = &energy;
    bar.Board.EnergyTimer = &timer;
    bar.Board.EnergyIcon = &icon;

    auto& slot = createChild(strip, "StockSlot");
    slot.get<RectTransform>()->anchor({1, 0.5f}).size(96, 96).position(0, 0);
    bar.Board.StockSlot = &slot;
}

void buildTicker(GameObject& safeArea) {
    auto& line = createChild(safeArea, ShellInterface::TickerName);
    // Offsets count from the safe area's top edge, so the line is a band 46 high, from 242 to 288
    // below it. It takes no Bar, since neither HUD half refers to it.
    line.get<RectTransform>()->setAnchors({0, 1}, {1, 1}).setPivot({0.5f, 1}).setOffsetMin({16, -288})
        .setOffsetMax({-16, -242});
    auto& group = line.add<CanvasGroup>();
    auto& background = line.add<Image>(Color(0.08f, 0.05f, 0.16f, 0.8f));
    auto& iconObject = createChild(line, "Icon");
    iconObject.get<RectTransform>()->anchor({0, 0.5f}).size(30, 30).position(10, 0);
    auto& icon = iconObject.add<Image>(UiStyle::AccentColor());
    auto& text = UiStyle::AddLabel(line, "Message", "", 26, false, TextAnchor::MiddleLeft);
    text.rect().stretch().inset(52, 12, 0, 0);
    text.setWrapping(false).setAutoSize(16, 26);
    line.add<VeldaraBroadcastTicker>(VeldaraBroadcastTicker::Parts{&group, &background, &icon, &text});
}

void buildToast(Bar& bar) {
    auto& overlay = ShellOverlay::Canvas();
    auto& toast = createChild(overlay, ShellInterface::ToastName);
    toast.get<RectTransform>()->setAnchors({0.5f, 1}, {0.5f, 1}).setPivot({0.5f, 1}).setSizeDelta({920, 110})
        .setAnchoredPosition({0, -600});
    auto& group = toast.add<CanvasGroup>(1.f, false, false);  // the line never takes a tap
    toast.add<Image>(Color(0.07f, 0.04f, 0.14f, 0.9f)).setRaycastTarget(false);
    auto& text = UiStyle::AddLabel(toast, "Text", "", 36, true, TextAnchor::MiddleCenter);
    text.rect().stretch().inset(24, 24, 8, 8);
    text.setWrapping(false).setAutoSize(20, 36);
    // Hidden until the controller shows it. The container, the label and the group all go to the
    // controller, which needs them to show, fill and fade the line.
    toast.setActive(false);
    bar.Hud.toastContainer = &toast;
    bar.Hud.toastText = &text;
    bar.Hud.toastCanvasGroup = &group;
}

}  // namespace

void ShellInterface::Register() {
    UiStyle::SetLabelLocalizer([](Label& label, const std::string& key) {
        // A label gets at most one LocalizedText: a second call for the same label adds nothing,
        // and the first key stays in force.
        if (!label.gameObject().get<LocalizedText>()) label.gameObject().add<LocalizedText>(key);
    });
    Blendora::Game::GameRoot::AddInterfaceBuilder(&ShellInterface::Build);
}

void ShellInterface::Build(GameObject& mainCanvas) {
    // A canvas that already has the bar is left alone. Without this a repeated call would add a
    // second strip, ticker, toast, curtain and bridge, as those builders do not look for existing
    // ones.
    if (mainCanvas.find(std::string(BoardInterface::SafeAreaRoot) + "/" + HudName)) return;
    GameObject* safeArea = mainCanvas.find(BoardInterface::SafeAreaRoot);
    if (!safeArea) {
        safeArea = &createChild(mainCanvas, BoardInterface::SafeAreaRoot);
        safeArea->get<RectTransform>()->stretch();
    }
    Bar bar;

    // The main view under the bar and the news line, over the board's bottom panels.
    GameObject* mainView = safeArea->find("MainViewContainer");
    // An existing container is used with the layout it has; the insets below apply only to one
    // created here.
    if (!mainView) {
        mainView = &createChild(*safeArea, "MainViewContainer");
        mainView->get<RectTransform>()->stretch().inset(
            0, 0, MainViewTop, BoardInterface::InfoPanelHeight + BoardInterface::InventoryStripHeight);
    }
    if (!mainView->find("BoardViewPanel"))
        createChild(*mainView, "BoardViewPanel").get<RectTransform>()->stretch().inset(20, 20, BoardStripHeight + 16, 20);
    // Comes after the board view is in place, so that the strip is the later sibling and is drawn
    // above it.
    buildBoardStrip(*mainView, bar);
    buildTicker(*safeArea);

    auto& hud = createChild(*safeArea, HudName);
    hud.get<RectTransform>()->top(HudHeight);
    UiStyle::AddPanel(hud, UiStyle::PanelColor()).setRaycastTarget(false);
    auto& master = createChild(hud, "MasterRow");
    // Stretched and then made smaller by 32 and 20, the row keeps 16 free at the sides and 10
    // above and below. Its three sections need 330 + 378 + 312 plus two gaps of 14, 1048 in all,
    // so they just fit a bar 1080 wide.
    master.get<RectTransform>()->stretch().setSizeDelta({-32, -20});
    auto& row = master.add<HorizontalLayoutGroup>();
    row.setSpacing(14).setChildControlSize(false, false).setChildForceExpand(false, false);
    row.setChildAlignment(TextAnchor::MiddleLeft);
    buildProfileCard(master, bar);
    buildCurrencies(master, bar);
    buildActions(master, bar);

    buildToast(bar);
    // The board's HUD panels on the bar's counters and in the strip (the host carries the
    // component that hands them the profile).
    bar.Board.Host = &hud;
    // Must follow all the section builders, because the slots are read from the filled Bar.
    BoardInterface::BuildHud(bar.Board);
    hud.add<DrevikonHudController>(bar.Hud);
    // Last on the overlay, so it covers the toast and the windows too.
    CloudStartCurtain::Build();

    // The bridge lives on an object of its own outside the canvas, so hiding or rebuilding the bar
    // does not touch it.
    engine::GameObject::create(BridgeName).add<FieldNotificationBridge>();
}

}  // namespace Drevikon::UI
