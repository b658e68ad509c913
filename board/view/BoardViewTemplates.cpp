/*
 * Builds the board's game objects in code and registers each builder under a prefab path, so a
 * factory asking for that path gets a complete object tree. Each builder adds the components to
 * the root, creates the child objects, then hands the children to the view component through its
 * setters. Parts that depend on game state (selector, locked overlay, blocker, timer) start
 * inactive and wait for their component to show them.
 */
#include "board/view/BoardViewTemplates.h"

#include "board/art/GameArt.h"
#include "board/view/FieldCellComponent.h"
#include "board/view/FieldFrame.h"
#include "board/view/FieldView.h"
#include "board/view/elements/FieldElementAnimationController.h"
#include "board/view/elements/FieldElementGeneratorView.h"
#include "board/view/elements/FieldElementStateMachineBehaviour.h"
#include "board/view/elements/FieldElementView.h"
#include "board/view/elements/GeneratorTimerComponent.h"
#include "engine/anim/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/UI.h"

namespace Blendora::Game::Field {

using Art::GameArt;
using Art::UiPiece;
using engine::GameObject;
using engine::ui::Image;
using engine::ui::RectTransform;

namespace {

// Adds a picture that is decoration only: it is no raycast target, so a press on it reaches
// whatever lies behind. An object that must catch the pointer adds its Image directly, as the cell
// root does.
Image& image(GameObject& object, UiPiece piece, bool sliced = false) {
    auto& img = object.add<Image>(GameArt::Ui(piece));
    if (sliced) img.setType(Image::Type::Sliced);
    img.setRaycastTarget(false);
    return img;
}

// A square badge centred on a corner of its element, its side a share of the element's.
void cornerBadge(GameObject& badge, glm::vec2 corner, float share, glm::vec2 offset) {
    // The anchors straddle the corner by half the share on each side: a share of 0.4 at corner (1,
    // 1) spans 0.8 to 1.2, so a quarter of the badge lies over the element. The same offset goes
    // to both the min and max edges, which moves the badge without resizing it.
    const glm::vec2 half(share / 2.0f);
    badge.get<RectTransform>()->setAnchors(corner - half, corner + half).setOffsetMin(offset).setOffsetMax(offset);
}

void buildFieldView(GameObject& root) {
    root.add<RectTransform>().stretch();
    auto& view = root.add<FieldView>();
    GameObject& cells = engine::ui::createChild(root, FieldView::CellsContainerName);
    auto& cellsRect = *cells.get<RectTransform>();
    // The inset keeps a border of 24 units between the cells container and the edge of the view.
    cellsRect.stretch().inset(24);
    view.SetCellsContainer(&cellsRect);
    view.SetCellSpacing(BoardViewTemplates::CellSpacing);
    // The backing first, so the cells draw over it.
    GameObject& frame = engine::ui::createChild(cells, "Frame");
    image(frame, UiPiece::BoardFrame, true);
    frame.add<FieldFrame>();
}

// Even and odd cells differ only in the background picture. Children are created in drawing order:
// the element's container lowest, then the selector, then the locked overlay, so a locked cell's
// overlay covers the other two.
void buildCell(GameObject& root, bool odd) {
    root.add<RectTransform>().size(120, 120);
    root.add<Image>(GameArt::Ui(odd ? UiPiece::CellOdd : UiPiece::CellEven));  // catches the pointer
    auto& cell = root.add<FieldCellComponent>();

    GameObject& anchor = engine::ui::createChild(root, "ObjectContainer");
    auto& anchorRect = *anchor.get<RectTransform>();
    anchorRect.stretch();

    GameObject& selector = engine::ui::createChild(root, "Selector");
    // A negative inset makes the selector reach 4 units beyond the cell on every side.
    selector.get<RectTransform>()->stretch().inset(-4);
    image(selector, UiPiece::Selector);
    selector.setActive(false);

    GameObject& overlay = engine::ui::createChild(root, FieldCellComponent::LockedOverlayName);
    overlay.get<RectTransform>()->stretch();
    image(overlay, UiPiece::LockedCell);
    GameObject& tag = engine::ui::createChild(overlay, "PriceTag");
    // The tag takes 92% of the cell's width and 36% of its height near the bottom edge; zero
    // offsets leave its size to the anchors alone.
    tag.get<RectTransform>()->setAnchors({0.04f, 0.04f}, {0.96f, 0.40f}).setOffsetMin({0, 0}).setOffsetMax({0, 0});
    image(tag, UiPiece::PriceTag, true).setPixelsPerUnitMultiplier(1.6f);
    // The coin and the price are shares of the tag, so they follow the cell's size.
    GameObject& coin = engine::ui::createChild(tag, "Coin");
    coin.get<RectTransform>()->setAnchors({0.02f, 0.08f}, {0.27f, 0.92f}).setOffsetMin({0, 0}).setOffsetMax({0, 0});
    auto& coinImage = coin.add<Image>();
    // Without the sprite the coin's Image is kept with none set, and the cell is still built.
    if (auto sprite = GameArt::SpriteAt("Sprites/Currency/Gold")) coinImage.setSprite(*sprite);
    coinImage.setPreserveAspect(true).setRaycastTarget(false);
    GameObject& cost = engine::ui::createChild(tag, "Cost");
    // The price starts at 0.27 of the tag's width, exactly where the coin ends, so the two never
    // overlap.
    cost.get<RectTransform>()->setAnchors({0.27f, 0.0f}, {0.99f, 1.0f}).setOffsetMin({0, 0}).setOffsetMax({0, 0});
    auto& label = cost.add<engine::ui::Label>("", 30.0f, engine::FontStyle::Bold);
    label.setAlignment(engine::ui::TextAnchor::MiddleCenter);
    label.setWrapping(false);
    label.setAutoSize(16.0f, 30.0f);  // prices stay on one line on small cells
    label.setColor(engine::ui::Color::hex("#5B3A29"));
    label.setRaycastTarget(false);
    overlay.setActive(false);

    // Passing the parts here spares the cell the search by name that SetLocked falls back on when
    // it has no overlay or label.
    cell.SetParts(&selector, &anchorRect, &overlay, &label);
}

// The parts every element view shares: its own canvas, pointer catching, the hint animator.
template <class TView>
TView& buildElement(GameObject& root) {
    // The view type is the one thing that varies: plain elements and generators get the same
    // components and blocker badge, and the returned view lets the caller attach further parts.
    root.add<RectTransform>().center(GameArt::IconUnits, GameArt::IconUnits);
    auto& canvas = root.add<engine::ui::Canvas>(BoardViewTemplates::ElementSortingOrder);
    // With its own sorting the element is ordered by ElementSortingOrder instead of its place in
    // the cell's hierarchy.
    canvas.setOverrideSorting(true);
    root.add<engine::ui::GraphicRaycaster>();
    root.add<engine::Animator>(Elements::Animations::FieldElementStateMachineBehaviour::ElementGraph());
    root.add<Elements::Animations::FieldElementAnimationController>();
    auto& view = root.add<TView>();

    GameObject& blocker = engine::ui::createChild(root, "Blocker");
    // Badges are shares of the element, so they never outgrow a small cell.
    cornerBadge(blocker, {1.0f, 1.0f}, 46.0f / GameArt::IconUnits, {2, 2});
    image(blocker, UiPiece::Blocker);
    blocker.setActive(false);
    view.SetBlocker(&blocker);
    return view;
}

// Extends the shared element with a timer badge at the top left, opposite the blocker at the top
// right.
void buildGenerator(GameObject& root) {
    auto& view = buildElement<Elements::Generator::FieldElementGeneratorView>(root);
    GameObject& timer = engine::ui::createChild(root, "Timer");
    cornerBadge(timer, {0.0f, 1.0f}, 52.0f / GameArt::IconUnits, {-4, 4});
    image(timer, UiPiece::TimerTrack);
    GameObject& fill = engine::ui::createChild(timer, "Fill");
    fill.get<RectTransform>()->stretch();
    auto& ring = image(fill, UiPiece::TimerFill);
    // The ring is drawn as a clockwise sweep from the top, where an amount of 0.25 would show the
    // first quarter turn. It starts empty, and the timer component receives it to set the amount.
    ring.setType(Image::Type::Filled)
        .setFillMethod(Image::FillMethod::Radial360)
        .setFillOrigin(Image::FillOrigin::Radial360Top)
        .setFillClockwise(true)
        .setFillAmount(0.0f);
    auto& component = timer.add<Elements::Generator::GeneratorTimerComponent>();
    component.SetFill(&ring);
    timer.setActive(false);
    view.SetTimerComponent(&component);
}

}  // namespace

// Both cell paths share buildCell, with a lambda fixing the odd flag, since a template builder
// receives only the root object.
void BoardViewTemplates::Register() {
    engine::Templates::registerTemplate(FieldViewPath, buildFieldView);
    engine::Templates::registerTemplate(EvenCellPath, [](GameObject& root) { buildCell(root, false); });
    engine::Templates::registerTemplate(OddCellPath, [](GameObject& root) { buildCell(root, true); });
    engine::Templates::registerTemplate(ElementPath,
                                        [](GameObject& root) { buildElement<Elements::FieldElementView>(root); });
    engine::Templates::registerTemplate(GeneratorElementPath, buildGenerator);
    GameArt::RegisterContentTemplates();
}

}  // namespace Blendora::Game::Field
