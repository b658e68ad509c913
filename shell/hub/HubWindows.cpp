/*
 * Builds the settings, hub and warehouse windows in code on the shell's overlay canvas and hands
 * them to the HUD. Each builder makes a frame, stacks fixed-height rows in its content column,
 * collects the widgets in a Parts value and passes that to finish, which attaches the window
 * component and closes it. Register puts Build among the game root's interface builders. Build
 * needs a HUD under the main canvas, runs once per overlay, and places the new windows below the
 * toast.
 */
#include "shell/hub/HubWindows.h"

#include <string>

#include "account/auth/PlayerSessionData.h"
#include "board/panels/BoardInterface.h"
#include "board/root/GameRoot.h"
#include "board/windows/UiStyle.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UI.h"
#include "shell/board/BoardShellWidgets.h"
#include "shell/hub/HubMenuModalWindow.h"
#include "shell/hub/MaterialsInventoryModalWindow.h"
#include "shell/hub/SettingsModalWindow.h"
#include "shell/hud/DrevikonHudController.h"
#include "shell/interface/ShellInterface.h"
#include "shell/localization/LanguageSelectorUI.h"
#include "shell/navigation/NavigationTabManager.h"
#include "shell/windows/ModalWindowFrame.h"
#include "shell/windows/ShellOverlay.h"

namespace Drevikon::UI {

using namespace engine::ui;
using Blendora::Game::Windows::UiStyle;
using engine::GameObject;

namespace {

constexpr float kPanelWidth = 900.0f;

// A box of the panel's content column: a fixed height, the panel's inner width.
GameObject& row(GameObject& column, const std::string& name, float height) {
    auto& object = createChild(column, name);
    // 780 wide: the 900 panel less the 60 that column insets on either side. The two places must
    // change together.
    object.get<RectTransform>()->size(kPanelWidth - 120, height);
    return object;
}

Label& text(GameObject& parent, const std::string& name, float size, bool bold = false,
            TextAnchor anchor = TextAnchor::MiddleLeft, Color color = UiStyle::TextColor()) {
    auto& label = UiStyle::AddLabel(parent, name, "", size, bold, anchor, color);
    // Text stays on one line and shrinks to 70% of its size before it is cut with an ellipsis:
    // size 40 goes down to 28.
    label.setWrapping(false).setAutoSize(size * 0.7f, size).setOverflow(TextOverflow::Ellipsis);
    return label;
}

VerticalLayoutGroup& column(GameObject& panel, float top, float bottom) {
    // The builders find this object again by the name "Content" and use the result unchecked, so
    // the name must stay the same in both places.
    auto& content = createChild(panel, "Content");
    content.get<RectTransform>()->stretch().inset(60, 60, top, bottom);
    auto& group = content.add<VerticalLayoutGroup>();
    // The group neither sizes nor stretches its children, so the heights given to row hold and
    // spare room stays at the bottom.
    group.setSpacing(18).setChildControlSize(false, false).setChildForceExpand(false, false);
    group.setChildAlignment(TextAnchor::UpperCenter);
    return group;
}

Button& wideButton(GameObject& parent, const std::string& name, UiStyle::ButtonKind kind, const std::string& caption,
                   float width, float height, const std::string& key = "") {
    auto& button = UiStyle::AddButton(parent, name, kind, caption, 34);
    button.rect().size(width, height);
    // An empty key leaves the caption as the fixed text passed in.
    if (!key.empty()) UiStyle::LocalizeCaption(button, key);
    return button;
}

// The window's component goes on before it wakes, then it starts closed.
template <class Window, class Parts>
Window& finish(const ModalWindowFrame& frame, Parts parts) {
    // While the root is inactive the added component does not wake, so the close button is already
    // set when awake runs. Activating the root first would wake the window without it.
    frame.Root->setActive(false);
    auto& window = frame.Root->add<Window>(std::move(parts));
    window.SetCloseButton(frame.CloseButton);
    frame.Root->setActive(true);
    window.Close();
    return window;
}

SettingsModalWindow& buildSettings() {
    auto frame = ModalWindowFrame::Build(ShellOverlay::Canvas(), SettingsModalWindow::WindowName, {kPanelWidth, 1120},
                                         "Settings", "SETTINGS_TITLE");
    // The column is 1120 - 170 - 60 = 890 high. Its rows take 220 + 60 + 400 + 110 = 790 and three
    // gaps of 18 add 54, so 844 is used and 46 is left for growth.
    column(*frame.Panel, 170, 60);
    GameObject& content = *frame.Panel->find("Content");
    SettingsModalWindow::Parts parts;
    auto& account = row(content, "AccountCard", 220);
    account.add<Image>(UiStyle::PanelEdgeColor()).setRaycastTarget(false);
    auto& accountGroup = account.add<VerticalLayoutGroup>();
    // Here the group does size its children, so the three account lines share the card's height
    // and need no sizes of their own.
    accountGroup.setChildControlSize(true, true).setChildForceExpand(true, true);
    accountGroup.setPadding(Padding(30, 30, 16, 16));
    parts.userAccountText = &text(account, "Account", 40, true);
    parts.userIdText = &text(account, "Id", 30);
    parts.versionText = &text(account, "Version", 28, false, TextAnchor::MiddleLeft, UiStyle::BarFillColor());

    auto& heading = row(content, "LanguageTitle", 60);
    auto& headingText = text(heading, "Text", 38, true);
    headingText.setText("Language");
    UiStyle::Localize(headingText, "SETTINGS_LANGUAGE");
    auto& list = row(content, "Languages", 400);
    auto& group = list.add<VerticalLayoutGroup>();
    // Two gaps of 20 leave 360 of the 400 for the three buttons, 120 each when shared evenly. A
    // further language needs a taller row or gets thinner buttons.
    group.setSpacing(20).setChildControlSize(true, true).setChildForceExpand(true, true);
    auto language = [&list](const char* name, const char* caption, const char* key) -> Button& {
        auto& button = UiStyle::AddButton(list, name, UiStyle::ButtonKind::Grey, caption, 40);
        // The caption passed in is each language's own name; the key ties it to the localization
        // tables.
        UiStyle::LocalizeCaption(button, key);
        return button;
    };
    auto& english = language("EnglishButton", "English", "LANGUAGE_EN");
    auto& spanish = language("SpanishButton", "Español", "LANGUAGE_ES");
    auto& portuguese = language("PortugueseButton", "Português", "LANGUAGE_PT");
    list.add<LanguageSelectorUI>(&english, &spanish, &portuguese);

    auto& actions = row(content, "Actions", 110);
    parts.signOutButton = &wideButton(actions, "SignOutButton", UiStyle::ButtonKind::Orange, "Sign out", 420, 100,
                                      "SETTINGS_SIGN_OUT");
    // The backdrop acts as a second close button, beside the frame's own, which finish sets.
    parts.bgCloseButton = frame.Backdrop;
    parts.sessionData = &Auth::PlayerSessionData::Instance();
    return finish<SettingsModalWindow>(frame, parts);
}

// One shortcut card of the hub: a caption over a plate.
Button& card(GameObject& grid, const std::string& name, UiStyle::ButtonKind kind, const std::string& caption) {
    auto& button = UiStyle::AddButton(grid, name, kind, caption, 30);
    // The caption is looked up by its child name, and a button without one is left as it is.
    // Wrapping lets a longer caption use two lines on the narrow card.
    if (GameObject* label = button.gameObject().find("Caption"))
        if (auto* l = label->get<Label>()) l->setWrapping(true).setAutoSize(24, 30);
    return button;
}

HubMenuModalWindow& buildHub() {
    auto frame = ModalWindowFrame::Build(ShellOverlay::Canvas(), HubMenuModalWindow::WindowName, {kPanelWidth, 1500},
                                         "Menu", "MENU_TITLE");
    // The column is 1500 - 160 - 50 = 1290 high. Its eight rows take 1008 and the seven gaps 126,
    // so 1134 is used and 156 is left.
    column(*frame.Panel, 160, 50);
    GameObject& content = *frame.Panel->find("Content");
    HubMenuModalWindow::Parts parts;

    auto& header = row(content, "Header", 110);
    auto& headerGroup = header.add<HorizontalLayoutGroup>();
    headerGroup.setSpacing(20).setChildControlSize(false, false).setChildForceExpand(false, false);
    headerGroup.setChildAlignment(TextAnchor::MiddleLeft);
    auto& badge = createChild(header, "LevelBadge");
    badge.get<RectTransform>()->size(150, 90);
    badge.add<Image>(UiStyle::AccentColor()).setRaycastTarget(false);
    parts.levelBadgeText = &text(badge, "Level", 36, true, TextAnchor::MiddleCenter, UiStyle::DarkTextColor());
    auto& name = text(header, "PlayerName", 44, true);
    // The name gets what the badge leaves: 780 less 150 for the badge and 20 for the spacing is
    // 610. A wider badge needs a narrower name, since the group does not size its children.
    name.rect().size(kPanelWidth - 120 - 170, 90);
    parts.playerNameText = &name;

    auto& exp = row(content, "ExpRow", 60);
    auto& track = createChild(exp, "Bar");
    track.get<RectTransform>()->stretch();
    track.add<Image>(UiStyle::EmptyCellColor()).setRaycastTarget(false);
    auto& fill = createChild(track, "Fill");
    fill.get<RectTransform>()->stretch();
    fill.add<Image>(UiStyle::BarFillColor()).setRaycastTarget(false);
    // The range of 0 to 100 is only a start; the hub's progress refresh sets the real maximum. The
    // slider is display only, so it takes no input.
    auto& slider = track.add<Slider>(0.f, 100.f, 0.f);
    slider.setFillRect(fill.get<RectTransform>()).setInteractable(false);
    parts.expProgressBar = &slider;
    // Added to the row after the bar, so that the text is drawn over the fill and not under it.
    parts.expProgressText = &text(exp, "ExpText", 30, true, TextAnchor::MiddleCenter);

    auto& account = row(content, "AccountCard", 200);
    account.add<Image>(UiStyle::PanelEdgeColor()).setRaycastTarget(false);
    auto& accountGroup = account.add<VerticalLayoutGroup>();
    accountGroup.setChildControlSize(true, true).setChildForceExpand(true, true);
    accountGroup.setPadding(Padding(30, 30, 12, 12));
    parts.userAccountText = &text(account, "Account", 36, true);
    parts.userIdText = &text(account, "Id", 28);
    parts.versionText = &text(account, "Version", 26, false, TextAnchor::MiddleLeft, UiStyle::BarFillColor());

    // Labour, battle and the wallet: a button each, its counter in its caption's place.
    auto rowButton = [&content](const std::string& name, UiStyle::ButtonKind kind, Label*& label) -> Button& {
        auto& button = wideButton(content, name, kind, "", kPanelWidth - 120, 96);
        // The label parameter is a reference to a field of parts, so this assignment is what hands
        // the counter to the window. The button's own caption is empty, which keeps two texts from
        // overlapping.
        label = &text(button.gameObject(), "Text", 34, true, TextAnchor::MiddleCenter);
        label->rect().stretch().inset(20, 20, 0, 0);
        return button;
    };
    parts.laborTroopsButton = &rowButton("LaborTroopsButton", UiStyle::ButtonKind::Blue, parts.laborTroopsText);
    parts.battleTroopsButton = &rowButton("BattleTroopsButton", UiStyle::ButtonKind::Blue, parts.battleTroopsText);
    parts.kavrinWalletButton = &rowButton("KavrinWalletButton", UiStyle::ButtonKind::Grey, parts.kavrinWalletAddressText);

    auto& grid = row(content, "Shortcuts", 240);
    auto& cells = grid.add<GridLayoutGroup>();
    // Four cards across: 780 less three gaps of 16 leaves 732, so each is 183 wide. The height of
    // 230 fits the row of 240 once, so a fifth card would wrap to a second line below the row.
    cells.setCellSize({(kPanelWidth - 120 - 3 * 16) / 4, 230}).setSpacing({16, 16});
    parts.p2pMarketButton = &card(grid, "P2PMarketButton", UiStyle::ButtonKind::Grey, "P2P Market");
    parts.adCenterButton = &card(grid, "AdCenterButton", UiStyle::ButtonKind::Grey, "Rewards TV");
    parts.shopButton = &card(grid, "ShopButton", UiStyle::ButtonKind::Blue, "Shop");
    UiStyle::LocalizeCaption(*parts.shopButton, "TAB_SHOP");
    parts.settingsButton = &card(grid, "SettingsButton", UiStyle::ButtonKind::Blue, "Settings");
    UiStyle::LocalizeCaption(*parts.settingsButton, "SETTINGS_TITLE");

    auto& actions = row(content, "Actions", 110);
    parts.signOutButton = &wideButton(actions, "SignOutButton", UiStyle::ButtonKind::Orange, "Sign out", 420, 100,
                                      "SETTINGS_SIGN_OUT");
    parts.bgCloseButton = frame.Backdrop;
    // Given here directly, so the window does not need its fallback to the account service's
    // session data.
    parts.sessionData = &Auth::PlayerSessionData::Instance();
    return finish<HubMenuModalWindow>(frame, parts);
}

MaterialsInventoryModalWindow& buildWarehouse() {
    auto frame = ModalWindowFrame::Build(ShellOverlay::Canvas(), MaterialsInventoryModalWindow::WindowName,
                                         {kPanelWidth, 1400}, "", "");
    // The column is 1400 - 160 - 50 = 1190 high; rows of 100, 830 and 150 with two gaps of 18 use
    // 1116 of it.
    column(*frame.Panel, 160, 50);
    GameObject& content = *frame.Panel->find("Content");
    MaterialsInventoryModalWindow::Parts parts;
    // The frame is built with an empty title and no key; the label goes to the window as one of
    // its parts.
    parts.titleText = frame.Title;
    frame.Title->setAutoSize(34, 52);

    auto& pager = row(content, "Pager", 100);
    auto& previous = UiStyle::AddButton(pager, "PreviousFamilyButton", UiStyle::ButtonKind::Blue, "<", 48);
    previous.rect().anchor({0, 0.5f}).size(100, 90).position(0, 0);
    auto& next = UiStyle::AddButton(pager, "NextFamilyButton", UiStyle::ButtonKind::Blue, ">", 48);
    next.rect().anchor({1, 0.5f}).size(100, 90).position(0, 0);
    auto& family = text(pager, "FamilyTitle", 36, true, TextAnchor::MiddleCenter, UiStyle::AccentColor());
    // The side insets of 120 clear the 100 wide arrow buttons with 20 to spare. The bottom 40 is
    // left free for the page text, which fills exactly that strip.
    family.rect().stretch().inset(120, 120, 0, 40);
    auto& page = text(pager, "Pagination", 28, false, TextAnchor::MiddleCenter);
    page.rect().setAnchors({0, 0}, {1, 0}).setPivot({0.5f, 0}).setOffsetMin({120, 0}).setOffsetMax({-120, 40});
    parts.previousFamilyButton = &previous;
    parts.nextFamilyButton = &next;
    parts.currentFamilyTitleText = &family;
    parts.paginationText = &page;

    // Ten cards: the largest family has ten materials.
    auto& grid = row(content, "Cards", 830);
    auto& cells = grid.add<GridLayoutGroup>();
    // Two columns of (780 - 16) / 2 = 382. Ten cards make five lines, and 5 * 150 + 4 * 20 = 830
    // is exactly the height of the row, so more cards need a taller one.
    cells.setCellSize({(kPanelWidth - 120 - 16) / 2, 150}).setSpacing({16, 20});
    for (int i = 0; i < 10; ++i) {
        auto& cardObject = createChild(grid, "Card" + std::to_string(i));
        cardObject.add<Image>(UiStyle::PanelEdgeColor()).setRaycastTarget(false);
        auto& icon = createChild(cardObject, "Icon");
        icon.get<RectTransform>()->anchor({0, 0.5f}).size(90, 90).position(20, 0);
        auto& iconImage = icon.add<Image>(UiStyle::AccentColor());
        iconImage.setRaycastTarget(false);
        auto& name = text(cardObject, "Name", 30, true);
        // The icon ends at 20 + 90 = 110, so the text starts 16 to the right of it.
        name.rect().stretch().inset(126, 16, 14, 70);
        auto& amount = text(cardObject, "Amount", 36, true, TextAnchor::MiddleLeft, UiStyle::BarFillColor());
        amount.rect().stretch().inset(126, 16, 76, 10);
        // Each card starts with no material. The values follow the order of the card struct's
        // fields, so a change to that order must be made here too.
        parts.materialCards.push_back({MaterialsInventoryModalWindow::Material::None, &cardObject, &iconImage, &name, &amount});
    }

    // The six counters the mall and the kitchen ask for: a name over each amount.
    auto& counters = row(content, "Counters", 150);
    counters.add<Image>(UiStyle::PanelEdgeColor()).setRaycastTarget(false);
    auto& counterGroup = counters.add<HorizontalLayoutGroup>();
    counterGroup.setSpacing(8).setChildControlSize(true, true).setChildForceExpand(true, true);
    // Six boxes share 780 less 20 of padding and five gaps of 8, which is 720, or 120 each when
    // shared evenly.
    counterGroup.setPadding(Padding(10, 10, 10, 10));
    auto counter = [&counters](const std::string& name, const std::string& caption, const std::string& key) -> Label& {
        auto& box = createChild(counters, name);
        auto& title = text(box, "Name", 26, false, TextAnchor::UpperCenter);
        title.setText(caption);
        if (!key.empty()) UiStyle::Localize(title, key);
        title.rect().stretch().inset(0, 0, 6, 70);
        auto& value = text(box, "Amount", 34, true, TextAnchor::LowerCenter, UiStyle::AccentColor());
        // A box is 150 - 20 = 130 high. The name covers 6 to 60 from the top and the amount 60 to
        // 120, so the two meet without overlapping.
        value.rect().stretch().inset(0, 0, 60, 10);
        return value;
    };
    parts.woodCountText = &counter("Wood", "Wood", "MATERIAL_WOOD");
    parts.stoneCountText = &counter("Stone", "Stone", "MATERIAL_STONE");
    parts.ironCountText = &counter("Iron", "Iron", "MATERIAL_IRON");
    parts.clayCountText = &counter("Clay", "Clay", "MATERIAL_CLAY");
    parts.herbsCountText = &counter("Herbs", "Herbs", "MATERIAL_HERBS");
    parts.spicesCountText = &counter("Spices", "Spices", "MATERIAL_SPICES");
    // Moved because parts holds the list of cards; a copy would work but duplicate it.
    return finish<MaterialsInventoryModalWindow>(frame, std::move(parts));
}

}  // namespace

void HubWindows::Register() { Blendora::Game::GameRoot::AddInterfaceBuilder(&HubWindows::Build); }

void HubWindows::Build(GameObject& mainCanvas) {
    auto* hud = mainCanvas.getInChildren<DrevikonHudController>(true);
    // Without a HUD there is nothing to hand the windows to. A hub already on the overlay, found
    // by its window name, marks an earlier build, so a repeated call adds no second set.
    if (!hud || ShellOverlay::Canvas().find(HubMenuModalWindow::WindowName)) return;
    auto& settings = buildSettings();
    auto& hub = buildHub();
    auto& warehouse = buildWarehouse();
    // Must come before the sibling order is set below, which looks up the juice and tooltip
    // objects by name on the overlay.
    BoardShellWidgets::Build(mainCanvas);
    // Under the toast (a hub button's toast shows over its window) and the start curtain.
    if (GameObject* toast = ShellOverlay::Canvas().find(ShellInterface::ToastName)) {
        GameObject* juice = ShellOverlay::Canvas().find(BoardShellWidgets::JuiceName);
        GameObject* tooltip = ShellOverlay::Canvas().find(BoardShellWidgets::TooltipName);
        // The toast's index is read anew on each pass, as every object moved from behind it pushes
        // it up by one. With the toast at 3, the first object takes 3 and the toast moves to 4,
        // the next takes 4, and so on. The list order is thus the drawing order, with the
        // warehouse just under the toast. A widget that was not found is skipped.
        for (GameObject* object : {juice, tooltip, &settings.gameObject(), &hub.gameObject(), &warehouse.gameObject()})
            if (object) object->setSiblingIndex(toast->siblingIndex());
    }
    hud->SetModals(&warehouse, &settings, &hub);
    // The manager is looked up on each switch and not captured, so the HUD holds no pointer to it
    // and a switch without a manager does nothing.
    hud->SetTabSwitcher([](int tab) {
        if (auto* tabs = NavigationTabManager::Instance()) tabs->SwitchTab(static_cast<NavigationTabType>(tab));
    });
}

}  // namespace Drevikon::UI
