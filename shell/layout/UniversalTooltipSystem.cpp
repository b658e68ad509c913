/*
 * Fills, places and hides a single shared tooltip box. Showing it sets the texts, rebuilds the
 * layout so the box has its new size, lifts its canvas if the control's canvas needs it, and then
 * searches the sides of the control for a free spot. Hiding undoes the lift, forgets the control
 * and deactivates the object. A countdown in real time, restarted by each showing, hides the box
 * by itself.
 */
#include "shell/layout/UniversalTooltipSystem.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SortingLayers.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/layout/LayoutRebuilder.h"
#include "engine/ui/widgets/Label.h"

namespace Drevikon::UI {

UniversalTooltipSystem* UniversalTooltipSystem::_instance = nullptr;

void UniversalTooltipSystem::awake() {
    if (_instance && _instance != this) {
        gameObject().destroy();
        return;
    }
    _instance = this;
    if (!tooltipBox.alive())
        if (auto* own = gameObject().get<engine::ui::RectTransform>())
            tooltipBox = own->handleAs<engine::ui::RectTransform>();
    if (!canvasGroup.alive())
        if (auto* group = gameObject().get<engine::ui::CanvasGroup>())
            canvasGroup = group->handleAs<engine::ui::CanvasGroup>();
    // The nearest canvas gives the edges the box is kept within; its root canvas is the one whose
    // sorting is changed. The root's layer and order are read once, here, and each Show or Hide
    // writes them back, so a later change made to them elsewhere does not last.
    if (auto* canvas = gameObject().getInParent<engine::ui::Canvas>()) {
        _canvasRect = canvas->rect().handleAs<engine::ui::RectTransform>();
        if (auto* own = canvas->rootCanvas()) {
            _ownCanvas = own->handleAs<engine::ui::Canvas>();
            _restingLayer = own->sortingLayerName();
            _restingOrder = own->sortingOrder();
        }
    }
    // Must come after the resting layer and order are stored, because Hide restores them.
    Hide();
}

void UniversalTooltipSystem::onDestroy() {
    if (_instance == this) _instance = nullptr;
}

void UniversalTooltipSystem::update() {
    // A timer at zero or below means no countdown: with autoHideDuration at 0 the box stays until
    // something calls Hide.
    if (_hideTimer <= 0.0f) return;
    _hideTimer -= engine::Time::unscaledDeltaTime();
    if (_hideTimer <= 0.0f) Hide();
}

void UniversalTooltipSystem::Show(const std::string& title, const std::string& description,
                                  engine::ui::RectTransform* anchor, glm::vec2 offset) {
    // With nothing to say, a box left open by another control is closed too. If just one text is
    // empty, its label is switched off below so that it takes no part in the layout.
    if (title.empty() && description.empty()) {
        Hide();
        return;
    }
    _currentAnchor = anchor ? anchor->handleAs<engine::ui::RectTransform>() : engine::Handle<engine::ui::RectTransform>();
    if (auto* label = titleText.lock()) {
        label->setText(title);
        label->gameObject().setActive(!title.empty());
    }
    if (auto* label = descriptionText.lock()) {
        label->setText(description);
        label->gameObject().setActive(!description.empty());
    }
    // The size must be current before PositionNear, which reads the box's rectangle to choose a
    // side.
    if (auto* box = tooltipBox.lock()) engine::ui::LayoutRebuilder::forceRebuildLayoutImmediate(*box);
    sortAbove(anchor);
    PositionNear(anchor, offset);
    if (auto* group = canvasGroup.lock()) group->setAlpha(1.0f).setBlocksRaycasts(false);
    gameObject().setActive(true);
    _hideTimer = autoHideDuration;
}

void UniversalTooltipSystem::Hide() {
    _currentAnchor = {};
    sortAbove(nullptr);
    if (auto* group = canvasGroup.lock()) group->setAlpha(0.0f).setBlocksRaycasts(false);
    gameObject().setActive(false);
}

// Puts the box at the offset from its control, then corrects that spot by trying sides. Does
// nothing without a control or a box.
void UniversalTooltipSystem::PositionNear(engine::ui::RectTransform* anchor, glm::vec2 offset) {
    auto* box = tooltipBox.lock();
    if (!anchor || !box) return;
    // Screen pixels, y down; offsets and margins are canvas units, y up.
    auto* canvas = box->gameObject().getInParent<engine::ui::Canvas>();
    const float scale = canvas ? canvas->scaleFactor() : 1.0f;
    // The y sign flips between the two systems: at scale 2 an offset of (0, -60) puts the box 120
    // pixels further down the screen.
    box->setScreenPosition(anchor->screenPosition() + glm::vec2(offset.x, -offset.y) * scale);
    const engine::RectF start = box->screenRect(), a = anchor->screenRect();
    const float gap = 8.0f * scale;
    // The box stands beside its control, never over it: on the offset's side first, then on the
    // other sides, taking the first that still clears the control once kept on the screen.
    enum class Side { Left, Right, Above, Below };
    std::vector<Side> sides;
    // The larger part of the offset picks the first side and a tie goes to the horizontal one: (0,
    // -60) tries below, above, right, left. A zero offset leaves the list empty.
    if (std::abs(offset.x) >= std::abs(offset.y) && offset.x != 0.0f)
        sides = offset.x < 0.0f ? std::vector{Side::Left, Side::Right, Side::Below, Side::Above}
                                : std::vector{Side::Right, Side::Left, Side::Below, Side::Above};
    else if (offset.y != 0.0f)
        sides = offset.y > 0.0f ? std::vector{Side::Above, Side::Below, Side::Right, Side::Left}
                                : std::vector{Side::Below, Side::Above, Side::Right, Side::Left};
    // Moves the box along one axis, and just as far as the gap needs: at scale 1, below a control
    // ending at 140, a box starting at 130 moves to 148, while one starting at 155 stays.
    const auto beside = [&](Side side) {
        engine::RectF r = start;
        switch (side) {
            case Side::Left: r.x = std::min(r.x, a.x - gap - r.width); break;
            case Side::Right: r.x = std::max(r.x, a.right() + gap); break;
            case Side::Above: r.y = std::min(r.y, a.y - gap - r.height); break;
            case Side::Below: r.y = std::max(r.y, a.bottom() + gap); break;
        }
        return r;
    };
    auto* canvasRect = _canvasRect.lock();
    const glm::vec2 pad = padding * scale;
    // Corrects at most one edge per axis, so the box has to fit between the margins to end up
    // wholly inside.
    const auto onScreen = [&](engine::RectF r) {
        if (!canvasRect) return r;
        const engine::RectF c = canvasRect->screenRect();
        if (r.right() > c.right() - pad.x) r.x = (c.right() - pad.x) - r.width;
        else if (r.x < c.x + pad.x) r.x = c.x + pad.x;
        if (r.y < c.y + pad.y) r.y = c.y + pad.y;
        else if (r.bottom() > c.bottom() - pad.y) r.y = (c.bottom() - pad.y) - r.height;
        return r;
    };
    // Overlaps of up to half a pixel don't count, so rounding does not rule out a side.
    const auto covers = [&](const engine::RectF& r) {
        return r.x < a.right() - 0.5f && r.right() > a.x + 0.5f && r.y < a.bottom() - 0.5f && r.bottom() > a.y + 0.5f;
    };
    // Without an offset the box is centred on its control, as asked.
    engine::RectF chosen = sides.empty() ? onScreen(start) : onScreen(beside(sides.front()));
    // Example at scale 1, canvas bottom 1000, margin 16, control from 940 to 980, box 100 high:
    // below gives 988, pulled back to 884, which covers the control; above gives 832 to 932, which
    // is clear and wins. If no side is clear, the first one stays.
    for (Side side : sides) {
        const engine::RectF r = onScreen(beside(side));
        if (!covers(r)) {
            chosen = r;
            break;
        }
    }
    // Applied as a shift from the measured rectangle, so the box's pivot does not matter.
    box->setScreenPosition(box->screenPosition() + glm::vec2(chosen.x - start.x, chosen.y - start.y));
}

// Restores the resting sorting first, so lifts never add up from one control to the next; null
// does only that. A canvas on the same layer with an equal order also lifts the box: resting at
// 10, a control's canvas at 10 gives 11, one at 9 changes nothing.
void UniversalTooltipSystem::sortAbove(const engine::ui::RectTransform* anchor) {
    auto* own = _ownCanvas.lock();
    if (!own) return;
    if (own->sortingLayerName() != _restingLayer) own->setSortingLayerName(_restingLayer);
    if (own->sortingOrder() != _restingOrder) own->setSortingOrder(_restingOrder);
    const auto* holder = anchor ? anchor->gameObject().getInParent<engine::ui::Canvas>() : nullptr;
    if (!holder) return;
    const engine::ui::Canvas& sorting = holder->sortingCanvas();
    if (&sorting == own) return;
    const int layer = engine::ui::SortingLayers::valueOf(sorting.sortingLayerName());
    const int resting = engine::ui::SortingLayers::valueOf(_restingLayer);
    if (layer < resting || (layer == resting && sorting.sortingOrder() < _restingOrder)) return;
    own->setSortingLayerName(sorting.sortingLayerName());
    own->setSortingOrder(sorting.sortingOrder() + 1);
}

// Hide drops the control, so this is false for every control once the box is hidden.
bool UniversalTooltipSystem::IsShowingAnchor(const engine::ui::RectTransform* anchor) const {
    return gameObject().activeSelf() && anchor && _currentAnchor.alive() && _currentAnchor.refersTo(anchor);
}

}  // namespace Drevikon::UI
