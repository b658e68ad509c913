/*
 * Builds the shop screen in code, from a bare panel to a wired ShopViewController. Build stacks
 * the title, balances, tabs and reroll bar from the top with a running offset and gives the rest
 * to a scrolling list; an empty notice, a loading cover and a toast are made switched off.
 * buildCard is registered as a template, so cards can be made later by its path. The card, the
 * reroll bar and the screen each create their widgets first, then add the view component and hand
 * it their handles.
 */
#include "shop/ui/ShopScreen.h"

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "board/art/GameArt.h"
#include "board/windows/UiStyle.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UI.h"
#include "shop/core/ShopIconCatalog.h"
#include "shop/ui/ShopCardView.h"
#include "shop/ui/ShopRerollBarView.h"
#include "shop/ui/ShopViewController.h"

namespace Drevikon::Shop::UI {

using Blendora::Game::Art::GameArt;
using Blendora::Game::Windows::UiStyle;
using engine::GameObject;
using namespace engine::ui;

namespace {

// Build adds these up to place the rows. The list starts at 76 + 64 + 10 + 84 + 10 = 244 without
// the reroll bar, and 84 + 10 further down, at 338, with it.
constexpr float kCardHeight = 210.0f;
constexpr float kTitleHeight = 76.0f;
constexpr float kBalancesHeight = 64.0f;
constexpr float kTabsHeight = 84.0f;
constexpr float kRerollHeight = 84.0f;
constexpr float kGap = 10.0f;

template <class T>
engine::Handle<T> handleOf(T& component) {
    // The template keyword is needed because the type of component depends on T; without it the <
    // would be read as a comparison.
    return component.template handleAs<T>();
}

// The list starts under the reroll bar while it shows, else right under the tabs.
class CardsUnderRerollBar final : public engine::Component {
public:
    CardsUnderRerollBar(GameObject& bar, float withBar, float withoutBar)
        : _bar(bar.handle()), _withBar(withBar), _withoutBar(withoutBar) {}

protected:
    // This component sits on the list's viewport and not on the bar, so it does not depend on the
    // bar being switched on.
    void lateUpdate() override {
        auto* bar = _bar.lock();
        auto* rect = gameObject().get<RectTransform>();
        if (!rect) return;
        // activeSelf asks for the bar's own switch, whatever its parents are set to; a destroyed
        // bar counts as hidden.
        const float top = bar && bar->activeSelf() ? _withBar : _withoutBar;
        // The offset is measured upwards from the top anchor, so a start 338 below the top is
        // -338. It is written only when it differs, so a settled layout is not touched on each
        // frame.
        if (rect->offsetMax().y != -top) rect->setOffsetMax({rect->offsetMax().x, -top});
    }

private:
    engine::Handle<GameObject> _bar;
    float _withBar;
    float _withoutBar;
};

std::optional<engine::Sprite> currencySprite(const char* name) {
    return GameArt::SpriteAt(std::string(GameArt::CurrencyPrefix) + name);
}

// A band across the panel at a distance from its top.
RectTransform& band(GameObject& object, float fromTop, float height) {
    auto& rect = *object.get<RectTransform>();
    // The width follows the parent and the height is fixed. y grows upwards, hence the minus: the
    // tabs, at 150 with height 84, cover 150 to 234 below the top.
    rect.setAnchors({0, 1}, {1, 1}).setPivot({0.5f, 1}).setSizeDelta({0, height}).setAnchoredPosition({0, -fromTop});
    return rect;
}

Image& currencyIcon(GameObject& parent, const char* name, float size) {
    auto& object = createChild(parent, name);
    object.get<RectTransform>()->size(size, size);
    // The size is given twice: the rect serves free placement, the LayoutElement a parent that
    // lays out its children.
    object.add<LayoutElement>(size, size);
    auto& image = object.add<Image>(Color::white());
    // Without a raycast target, taps on the icon go to the button that holds it.
    image.setPreserveAspect(true).setRaycastTarget(false);
    return image;
}

// Returns the value label, which Build hands to the controller; it reads 0 until a balance is
// written.
Label& balanceChip(GameObject& row, const char* name, const std::optional<engine::Sprite>& icon, Color tint) {
    auto& chip = createChild(row, name);
    UiStyle::AddPanel(chip, UiStyle::PanelEdgeColor()).setRaycastTarget(false);
    auto& image = currencyIcon(chip, "Icon", 48);
    image.rect().anchor({0, 0.5f}).position(34, 0);
    if (icon) image.setSprite(icon);
    image.setColor(tint);
    auto& value = UiStyle::AddLabel(chip, "Value", "0", 34, true, TextAnchor::MiddleLeft);
    value.rect().stretch().inset(84, 12, 4, 4);
    value.setWrapping(false).setAutoSize(24, 34);
    return value;
}

void buildCard(GameObject& root) {
    // The width is left at zero because the list's column stretches the card across; only the
    // height is fixed here, and the LayoutElement passes the same height to that column.
    root.add<RectTransform>().setPivot({0.5f, 1.0f}).size(0, kCardHeight);
    root.add<LayoutElement>(-1.f, kCardHeight);
    UiStyle::AddPanel(root, Color::hex("#4A3A72")).setRaycastTarget(false);

    auto& iconObject = createChild(root, "Icon");
    iconObject.get<RectTransform>()->anchor({0, 0.5f}).size(150, 150).position(20, 0);
    auto& icon = iconObject.add<Image>(Color::white());
    icon.setRaycastTarget(false);

    auto& title = UiStyle::AddLabel(root, "Title", "", 36, true, TextAnchor::UpperLeft);
    // The texts stop 250 short of the right edge to clear the price buttons, which take 16 + 226 =
    // 242. The title spans 16 to 70 below the top, and the description follows from 76.
    title.rect().setAnchors({0, 1}, {1, 1}).setPivot({0, 1}).setOffsetMin({190, -70}).setOffsetMax({-250, -16});
    title.setWrapping(false).setAutoSize(24, 36);
    auto& description = UiStyle::AddLabel(root, "Description", "", 26, false, TextAnchor::UpperLeft, Color::hex("#D8CFF5"));
    description.rect().stretch().inset(190, 250, 76, 14);
    description.setWrapping(true).setAutoSize(22, 26);

    auto& badge = createChild(root, "Badge");
    badge.get<RectTransform>()->setAnchors({0, 1}, {0, 1}).setPivot({0, 1}).size(170, 40).position(12, -8);
    badge.add<Image>(UiStyle::CloseColor()).setRaycastTarget(false);
    auto& badgeText = UiStyle::AddLabel(badge, "Text", "", 24, true);
    badgeText.rect().stretch().inset(6, 6, 2, 2);
    badgeText.setWrapping(false).setAutoSize(22, 24);

    auto priceButton = [&root](const char* name, UiStyle::ButtonKind kind, float y) {
        auto& button = UiStyle::AddButton(root, name, kind);
        // The y values fit two buttons into the card's 210: the first covers 16 to 100 below the
        // top, the second 110 to 194, which leaves 16 underneath.
        button.rect().setAnchors({1, 1}, {1, 1}).setPivot({1, 1}).size(226, 84).position(-16, y);
        auto& icon = currencyIcon(button.gameObject(), "CurrencyIcon", 44);
        icon.rect().anchor({0, 0.5f}).position(34, 0);
        icon.gameObject().setActive(false);  // shown by a price in a currency
        auto& price = UiStyle::AddLabel(button.gameObject(), "Price", "", 34, true);
        price.rect().stretch().inset(58, 10, 4, 4);
        price.setWrapping(false).setAutoSize(24, 34);
        // Pointers are returned because make_tuple would try to copy widgets passed as plain
        // references.
        return std::make_tuple(&button, &price, &icon);
    };
    auto [primary, primaryPrice, primaryIcon] = priceButton("PrimaryBuyButton", UiStyle::ButtonKind::Green, -16);
    auto [secondary, secondaryPrice, secondaryIcon] = priceButton("SecondaryBuyButton", UiStyle::ButtonKind::Blue, -110);

    // Made after the other parts so that it lies over them, price buttons included.
    // ShopCardView::Bind switches it on for a sold-out listing.
    auto& soldOut = createChild(root, "SoldOut");
    soldOut.get<RectTransform>()->stretch();
    soldOut.add<Image>(Color(0.08f, 0.05f, 0.16f, 0.72f));  // takes the taps meant for the card
    auto& soldOutText = UiStyle::AddLabel(soldOut, "Text", "SOLD OUT", 44, true, TextAnchor::MiddleCenter, UiStyle::AccentColor());
    soldOutText.rect().stretch();
    soldOut.setActive(false);

    // The view comes last, when the parts it refers to exist. The texts left empty above are
    // filled by its Bind.
    auto& card = root.add<ShopCardView>();
    card.titleText = handleOf(title);
    card.descriptionText = handleOf(description);
    card.badgeContainer = badge.handle();
    card.badgeText = handleOf(badgeText);
    card.iconImage = handleOf(icon);
    card.primaryBuyButton = handleOf(*primary);
    card.primaryPriceText = handleOf(*primaryPrice);
    card.primaryCurrencyIcon = handleOf(*primaryIcon);
    card.secondaryBuyButton = handleOf(*secondary);
    card.secondaryPriceText = handleOf(*secondaryPrice);
    card.secondaryCurrencyIcon = handleOf(*secondaryIcon);
    card.soldOutOverlay = soldOut.handle();
    card.soldOutText = handleOf(soldOutText);
    card.goldIconSprite = currencySprite("Gold");
    card.vTarnelIconSprite = currencySprite("vTarnel");
    card.tarnelIconSprite = currencySprite("vTarnel");
}

// A caption that is also the game's own word (the currency names) follows the player's language.
Button& tabButton(GameObject& row, const char* name, const char* caption, const char* key = nullptr) {
    auto& button = UiStyle::AddButton(row, name, UiStyle::ButtonKind::Blue, caption, 30);
    if (key) UiStyle::LocalizeCaption(button, key);
    // The caption is found by its child name; if there is none, the button is returned with the
    // layout that AddButton gave it.
    if (GameObject* label = button.gameObject().find("Caption"))
        if (auto* text = label->get<Label>()) {
            text->setWrapping(false).setAutoSize(22, 30);
            text->rect().stretch().inset(8, 8, 4, 4);
        }
    return button;
}

ShopRerollBarView& buildRerollBar(GameObject& panel, float fromTop) {
    auto& bar = createChild(panel, "RerollBar");
    band(bar, fromTop, kRerollHeight);
    UiStyle::AddPanel(bar, UiStyle::PanelEdgeColor()).setRaycastTarget(false);
    auto& title = UiStyle::AddLabel(bar, "Title", "Rotating bazaar", 32, true, TextAnchor::MiddleLeft, UiStyle::AccentColor());
    // The title takes the left 42 percent and the count runs on to 68 percent, while the button
    // has a fixed width of 300 at the right edge.
    title.rect().setAnchors({0, 0}, {0.42f, 1}).setOffsetMin({24, 0}).setOffsetMax({0, 0});
    title.setWrapping(false).setAutoSize(22, 32);
    auto& count = UiStyle::AddLabel(bar, "Count", "", 28, false, TextAnchor::MiddleLeft);
    count.rect().setAnchors({0.42f, 0}, {0.68f, 1}).setOffsetMin({0, 0}).setOffsetMax({0, 0});
    count.setWrapping(false).setAutoSize(22, 28);
    auto& button = UiStyle::AddButton(bar, "RerollButton", UiStyle::ButtonKind::Orange);
    button.rect().setAnchors({1, 0.5f}, {1, 0.5f}).setPivot({1, 0.5f}).size(300, 68).position(-10, 0);
    auto& icon = currencyIcon(button.gameObject(), "CurrencyIcon", 40);
    icon.rect().anchor({0, 0.5f}).position(32, 0);
    auto& cost = UiStyle::AddLabel(button.gameObject(), "Cost", "", 30, true);
    cost.rect().stretch().inset(56, 10, 4, 4);
    cost.setWrapping(false).setAutoSize(22, 30);

    auto& view = bar.add<ShopRerollBarView>();
    view.titleLabel = handleOf(title);
    // The count and the cost are still empty here; ShopRerollBarView::Bind writes both.
    view.rerollCountText = handleOf(count);
    view.costText = handleOf(cost);
    view.currencyIcon = handleOf(icon);
    view.rerollButton = handleOf(button);
    view.goldIconSprite = currencySprite("Gold");
    return view;
}

}  // namespace

void ShopScreen::RegisterTemplates() { engine::Templates::registerTemplate(CardTemplatePath, buildCard); }

std::shared_ptr<Core::ShopIconCatalog> ShopScreen::MakeIconCatalog() {
    // The offers' pictures are drawn by the game's art like the board's items, one per key.
    static constexpr const char* kKeys[] = {
        "item_wood",  "item_potion_energy", "coin_gold",  "pass_season", "bundle_starter", "booster_clock_15m",
        "item_stone", "pouch_gold",         "box_super_rare", "chest_gold", "item_iron",   "vault_gems",
        "item_clay",  "tank_energy",        "item_herbs", "box_rare",    "ticket_morble",  "box_common"};
    std::vector<Core::ShopIconEntry> entries;
    // The art is asked for under the key with "shop_" before it: item_wood is drawn as the icon
    // prefix followed by shop_item_wood. The catalogue entry itself keeps the plain key, so a new
    // key needs a line in the list above.
    for (const char* key : kKeys)
        entries.push_back({key, GameArt::ElementIcon(std::string(GameArt::ElementIconPrefix) + "shop_" + key)});
    auto catalog = std::make_shared<Core::ShopIconCatalog>();
    catalog->SetEntries(std::move(entries), GameArt::ElementIcon(std::string(GameArt::ElementIconPrefix) + "shop_offer"));
    return catalog;
}

ShopViewController& ShopScreen::Build(GameObject& panel) {
    // The check lets Build run again, as on another load of the scene, without registering the
    // template twice.
    if (!engine::Templates::has(CardTemplatePath)) RegisterTemplates();
    auto& screen = createChild(panel, ScreenName);
    screen.get<RectTransform>()->stretch().inset(12, 12, 8, 8);

    float top = 0;
    // A title already in the panel is moved into the screen. The offset advances with or without
    // one, so the rows below keep their places.
    if (GameObject* title = panel.find("Title")) {
        title->setParent(&screen);
        band(*title, top, kTitleHeight);
        if (auto* label = title->get<Label>()) label->setFontSize(52).setWrapping(false).setAutoSize(30, 52);
    }
    top += kTitleHeight;

    auto& balances = createChild(screen, "Balances");
    band(balances, top, kBalancesHeight);
    auto& row = balances.add<HorizontalLayoutGroup>(kGap);
    // The row sizes its children and spreads them over the full width, so the three chips need no
    // size of their own.
    row.setChildControlSize(true, true);
    row.setChildForceExpand(true, true);
    Label& gold = balanceChip(balances, "Gold", currencySprite("Gold"), Color::white());
    Label& vTarnel = balanceChip(balances, "VirtualTarnel", currencySprite("vTarnel"), Color::white());
    Label& tarnel = balanceChip(balances, "Tarnel", currencySprite("vTarnel"), Color::hex("#7BD8FF"));
    top += kBalancesHeight + kGap;

    auto& tabs = createChild(screen, "Tabs");
    band(tabs, top, kTabsHeight);
    auto& tabRow = tabs.add<HorizontalLayoutGroup>(8.0f);
    tabRow.setChildControlSize(true, true);
    tabRow.setChildForceExpand(true, true);
    Button& rotating = tabButton(tabs, "TabRotating", "Rotating");
    Button& goldTab = tabButton(tabs, "TabGold", "Gold", "HUD_GOLD");
    Button& vTarnelTab = tabButton(tabs, "TabVTarnel", "vTARNEL", "HUD_VTARNEL");
    Button& tarnelTab = tabButton(tabs, "TabTarnel", "TARNEL");
    Button& special = tabButton(tabs, "TabSpecial", "Special");
    top += kTabsHeight + kGap;

    // Kept before the bar's height is added: this is the list's start while the bar is hidden, 244
    // against 338.
    const float underTabs = top;
    ShopRerollBarView& reroll = buildRerollBar(screen, top);
    top += kRerollHeight + kGap;

    auto& viewport = createChild(screen, "Cards");
    viewport.get<RectTransform>()->stretch().inset(0, 0, top, 0);
    viewport.add<CardsUnderRerollBar>(reroll.gameObject(), top, underTabs);
    // Fully transparent, so it adds nothing to the picture; the mask beside it keeps the cards
    // inside this area while they scroll.
    viewport.add<Image>(Color::clear());
    viewport.add<Mask>(false);
    auto& content = createChild(viewport, "Content");
    auto& contentRect = *content.get<RectTransform>();
    // Pinned to the top with no height of its own: the fitter takes the height from the cards, and
    // the content grows downwards. Three cards need 3 x 210 + 2 x 12 = 654.
    contentRect.setAnchors({0, 1}, {1, 1}).setPivot({0.5f, 1}).setAnchoredPosition({0, 0}).setSizeDelta({0, 0});
    auto& column = content.add<VerticalLayoutGroup>(12.0f);
    column.setChildControlSize(true, true);
    column.setChildForceExpand(true, false);
    content.add<ContentSizeFitter>(ContentSizeFitter::FitMode::Unconstrained, ContentSizeFitter::FitMode::PreferredSize);
    auto& scroll = viewport.add<ScrollRect>();
    scroll.setContent(&contentRect).setViewport(viewport.get<RectTransform>()).setDirections(false, true);
    scroll.setMovementType(ScrollRect::MovementType::Clamped);

    // A child of the viewport and not of the scrolled content, so it neither moves with the cards
    // nor counts in the content's height.
    auto& empty = createChild(viewport, "EmptyState");
    empty.get<RectTransform>()->stretch();
    UiStyle::AddLabel(empty, "Text", "Nothing on offer here right now.", 34, false).rect().stretch().inset(24);
    empty.setActive(false);

    auto& loading = createChild(screen, "Loading");
    // Starts at 150, the top of the tabs, so the title and the balances stay uncovered while the
    // tabs, the reroll bar and the cards lie beneath it.
    loading.get<RectTransform>()->stretch().inset(0, 0, kTitleHeight + kBalancesHeight + kGap, 0);
    loading.add<Image>(Color(0.08f, 0.05f, 0.16f, 0.55f));  // holds the taps while a call runs
    UiStyle::AddLabel(loading, "Text", "Loading...", 40, true).rect().center(600, 80);
    loading.setActive(false);

    auto& toast = createChild(screen, "Toast");
    toast.get<RectTransform>()->setAnchors({0.5f, 0}, {0.5f, 0}).setPivot({0.5f, 0}).size(900, 84).position(0, 24);
    UiStyle::AddPanel(toast, UiStyle::CardColor()).setRaycastTarget(false);
    auto& toastText = UiStyle::AddLabel(toast, "Text", "", 32, true, TextAnchor::MiddleCenter, UiStyle::DarkTextColor());
    toastText.rect().stretch().inset(16, 16, 4, 4);
    toastText.setWrapping(false).setAutoSize(22, 32);
    toast.setActive(false);

    auto& view = screen.add<ShopViewController>();
    view.inactiveTabColor = Color(0.9f, 0.92f, 1.0f, 1.0f);  // light on the blue plates
    view.tabRotatingButton = handleOf(rotating);
    view.tabGoldButton = handleOf(goldTab);
    view.tabVTarnelButton = handleOf(vTarnelTab);
    view.tabTarnelButton = handleOf(tarnelTab);
    view.tabSpecialButton = handleOf(special);
    view.goldBalanceText = handleOf(gold);
    view.vTarnelBalanceText = handleOf(vTarnel);
    view.tarnelBalanceText = handleOf(tarnel);
    view.cardsContainer = content.handle();
    // A path and not an object: it has to be the one that RegisterTemplates uses, or no card could
    // be made from it.
    view.cardTemplate = CardTemplatePath;
    view.iconCatalog = MakeIconCatalog();
    view.rerollBarView = handleOf(reroll);
    view.loadingOverlay = loading.handle();
    view.emptyStateOverlay = empty.handle();
    // The controller gets the label alone; the toast panel that was switched off above is that
    // label's parent.
    view.toastNotificationText = handleOf(toastText);
    return view;
}

}  // namespace Drevikon::Shop::UI
