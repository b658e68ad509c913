/*
 * Builds the drawer's widget tree in code: buildCard() fills one card and is run through the
 * template registry, while BuildMallBuildingsDrawer() lays out host, list, panel and toggle and
 * returns pointers to the main parts. No card is made here; the panel instantiates them later by
 * template path, so the template has to be registered by then. The drawer sits in a host beside
 * the toggle and its button, so hiding the drawer does not hide them.
 */
#include "mall/drawer/MallBuildingsDrawerUI.h"

#include "engine/scene/SceneManager.h"
#include "engine/ui/UI.h"
#include "mall/drawer/MallBuildingCardUI.h"
#include "mall/drawer/MallBuildingPicture.h"
#include "mall/drawer/MallBuildingsDrawerToggle.h"
#include "mall/drawer/MallBuildingsPanelUI.h"

namespace Drevikon::Mall::UI {

using namespace engine::ui;
using engine::GameObject;

namespace {

constexpr float kCardHeight = 250.0f;

// The label takes no pointer hits, so a press on a button's caption lands on the button's image
// behind it.
Label& addLabel(GameObject& parent, const char* name, float size, Color color, TextAnchor alignment) {
    auto& label = createChild(parent, name).add<Label>("", size);
    label.setColor(color);
    label.setAlignment(alignment);
    label.setRaycastTarget(false);
    return label;
}

void buildCard(GameObject& root) {
    // Pivot at the top: the list's focus places a card by its top edge.
    root.add<RectTransform>().setPivot({0.5f, 1.0f}).size(0, kCardHeight);
    // The drawer's column controls the height of its children, so the card states its 250 here as
    // well; the rect size alone would be overwritten by the layout.
    root.add<LayoutElement>(-1.f, kCardHeight);
    root.add<Image>(Color::hex("#3A2D5C"));

    auto& icon = createChild(root, "BuildingIcon");
    icon.get<RectTransform>()->anchor({0, 0.5f}).size(150, 150).position(100, 0);
    auto& iconImage = icon.add<Image>(Color::hex("#4A3C78"));
    iconImage.setRaycastTarget(false);
    icon.add<MallBuildingPicture>();

    auto& name = addLabel(root, "Name", 46, Color::white(), TextAnchor::MiddleLeft);
    name.setFontStyle(engine::FontStyle::Bold).setWrapping(false).setAutoSize(26, 46);
    name.rect().setAnchors({0, 1}, {1, 1}).setPivot({0, 1}).setOffsetMin({200, -80}).setOffsetMax({-300, -18});
    auto& badge = addLabel(root, "LevelBadge", 36, Color::hex("#FFD54F"), TextAnchor::MiddleRight);
    badge.rect().setAnchors({1, 1}, {1, 1}).setPivot({1, 1}).size(280, 60).position(-24, -18);
    // The rows are stacked by hand: the name ends 80 below the top edge, the cost runs from 86 to
    // 150, and the reward, 24 to 84 above the bottom, starts at 250 - 84 = 166. A change to
    // kCardHeight moves the reward row against the other two.
    auto& cost = addLabel(root, "Cost", 30, Color::hex("#E8E2FF"), TextAnchor::MiddleLeft);
    cost.rect().setAnchors({0, 1}, {1, 1}).setPivot({0, 1}).setOffsetMin({200, -150}).setOffsetMax({-24, -86});
    cost.setWrapping(false).setAutoSize(18, 30);
    auto& reward = addLabel(root, "Reward", 30, Color::hex("#BFB4E8"), TextAnchor::MiddleLeft);
    reward.rect().setAnchors({0, 0}, {1, 0}).setPivot({0, 0}).setOffsetMin({270, 24}).setOffsetMax({-330, 84});
    reward.setAutoSize(18, 30);
    auto& rewardIcon = createChild(root, "RewardIcon");
    rewardIcon.get<RectTransform>()->anchor({0, 0}).size(60, 60).position(200, 24);
    auto& rewardImage = rewardIcon.add<Image>(Color::white());
    rewardImage.setRaycastTarget(false);
    // A white Image with nothing set would show as a plain square, so it starts switched off.
    rewardImage.setEnabled(false);

    auto& buttonObject = createChild(root, "UpgradeButton");
    buttonObject.get<RectTransform>()->anchor({1, 0}).size(290, 84).position(-24, 20);
    auto& buttonImage = buttonObject.add<Image>(Color::hex("#2ECC71"));
    auto& button = buttonObject.add<Button>();
    button.setTargetGraphic(&buttonImage);
    auto& caption = addLabel(buttonObject, "Caption", 30, Color::white(), TextAnchor::MiddleCenter);
    caption.rect().stretch().inset(8);
    caption.setFontStyle(engine::FontStyle::Bold).setAutoSize(16, 30);

    // The order here has to follow the struct's fields: several are labels and two are images, so
    // swapping two of the same type would still compile and fill the wrong widgets.
    root.add<MallBuildingCardUI>().Bind({&name, &badge, &cost, &reward, &iconImage, &rewardImage, &button, &caption});
}

}  // namespace

void RegisterMallDrawerTemplates() { engine::Templates::registerTemplate(CardTemplatePath, buildCard); }

MallBuildingsDrawerParts BuildMallBuildingsDrawer(GameObject& canvas, CameraControl::MallCameraController* camera) {
    // Without a registered template the panel would fall back to bare card objects. A template
    // already registered under this path is kept.
    if (!engine::Templates::has(CardTemplatePath)) RegisterMallDrawerTemplates();
    MallBuildingsDrawerParts parts;

    auto& host = createChild(canvas, "MallBuildingsDrawer");
    host.get<RectTransform>()->stretch();

    auto& drawer = createChild(host, "Drawer");
    // The drawer is sized by anchors, not units: in a host 1920 high, 0.52 gives it 998.4, and it
    // follows when the canvas changes size.
    drawer.get<RectTransform>()->setAnchors({0, 0}, {1, DrawerFraction}).setOffsetMin({0, 0}).setOffsetMax({0, 0});
    drawer.add<Image>(Color::hex("#1F1733"));
    auto& viewport = createChild(drawer, "Scroll");
    viewport.get<RectTransform>()->stretch().inset(24, 24, 24, 24);
    viewport.add<Image>(Color::clear());
    viewport.add<Mask>(false);
    auto& content = createChild(viewport, "Content");
    auto& contentRect = *content.get<RectTransform>();
    // Anchored and pivoted at the top, the content grows downwards as cards are added. Its height
    // starts at 0 and comes from the fitter below: three cards give 3 * 250 + 2 * 18 = 786.
    contentRect.setAnchors({0, 1}, {1, 1}).setPivot({0.5f, 1}).setAnchoredPosition({0, 0}).setSizeDelta({0, 0});
    auto& column = content.add<VerticalLayoutGroup>(18.f);
    column.setChildControlSize(true, true);
    column.setChildForceExpand(true, false);
    content.add<ContentSizeFitter>(ContentSizeFitter::FitMode::Unconstrained, ContentSizeFitter::FitMode::PreferredSize);
    auto& scroll = viewport.add<ScrollRect>();
    scroll.setContent(&contentRect).setViewport(viewport.get<RectTransform>()).setDirections(false, true);
    scroll.setMovementType(ScrollRect::MovementType::Clamped);

    auto& panel = drawer.add<MallBuildingsPanelUI>();
    panel.SetCardTemplate(CardTemplatePath);
    // If the panel was enabled as it was added, populate() found no container and made nothing; a
    // later enable, update or focus fills the list.
    panel.SetCardsContainer(&content);

    auto& buttonObject = createChild(host, "DrawerToggle");
    // Anchored to the host at the drawer's top edge, with the pivot at the bottom, so it sits 12
    // above that edge and stays there when the drawer closes.
    buttonObject.get<RectTransform>()->setAnchors({1, DrawerFraction}, {1, DrawerFraction}).setPivot({1, 0}).size(360, 90).position(-24, 12);
    auto& buttonImage = buttonObject.add<Image>(Color::hex("#5B3FA8"));
    auto& button = buttonObject.add<Button>();
    button.setTargetGraphic(&buttonImage);
    auto& caption = createChild(buttonObject, "Caption").add<Label>("", 34.f);
    caption.rect().stretch().inset(8);
    caption.setColor(Color::white());
    caption.setAlignment(TextAnchor::MiddleCenter);
    caption.setFontStyle(engine::FontStyle::Bold).setAutoSize(18, 34);
    caption.setRaycastTarget(false);

    // The toggle wakes with its fields and closes the drawer on enable.
    auto& toggleObject = createChild(host, "Toggle");
    // On an active object awake() would run before Configure() and take handles from empty fields,
    // leaving the toggle without drawer, button or label.
    toggleObject.setActive(false);
    auto& toggle = toggleObject.add<MallBuildingsDrawerToggle>();
    MallBuildingsDrawerToggle::Fields fields;
    fields.drawer = &drawer;
    fields.toggleButton = &button;
    fields.cameraController = camera;
    fields.toggleLabel = &caption;
    fields.openBottomUiFraction = DrawerFraction;
    toggle.Configure(fields);
    toggleObject.setActive(true);

    parts.drawer = &drawer;
    parts.toggle = &toggle;
    parts.panel = &panel;
    parts.scroll = &scroll;
    parts.toggleButton = &button;
    return parts;
}

}  // namespace Drevikon::Mall::UI
