/*
 * Decides which rows of the screen the world camera draws and sizes the two covers to match. Each
 * late pass, the bars are measured, those that do not lie along a whole edge are dropped, and what
 * remains becomes a band of rows. The covers take their heights from that band, and the camera
 * takes its visible rectangle from the band and the sheet together. Nothing is remembered between
 * frames, so a bar that fades, moves or vanishes changes the result on the next pass.
 */
#include "shell/layout/WorldBandFitter.h"

#include <algorithm>
#include <cmath>

#include "engine/render3d/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/widgets/Image.h"
#include "shell/layout/ScreenLayoutManager.h"

namespace Drevikon::UI {

namespace {

// A bar's rectangle ends at most this far from a screen edge to lie along it.
constexpr float EdgeSlack = 0.5f;
// An alpha from here up counts as opaque, so a fade that ends a rounding error short of 1 still
// does.
constexpr float Opaque = 0.999f;

}  // namespace

// On a screen 1080 wide, a bar from x 0.4 to 1079.6 passes and one starting at y 1 does not. The
// height test turns away a collapsed bar, which could otherwise meet the edge tests with nothing
// to hide.
bool WorldBandFitter::AlongTopEdge(const engine::RectF& bar, float screenWidth) {
    return bar.y <= EdgeSlack && bar.x <= EdgeSlack && bar.right() >= screenWidth - EdgeSlack && bar.height > 0.0f;
}

bool WorldBandFitter::AlongBottomEdge(const engine::RectF& bar, float screenWidth, float screenHeight) {
    return bar.bottom() >= screenHeight - EdgeSlack && bar.x <= EdgeSlack && bar.right() >= screenWidth - EdgeSlack &&
           bar.height > 0.0f;
}

// On 2400 rows, a top bar ending at 200 with 20 corner rows gives a cover of 180 rows and a world
// from row 172. A bottom bar starting at 2200 with the same corners gives a cover from 2220, 180
// rows high, and a world ending at 2228. The world is then 2056 rows high.
WorldBandFitter::Band WorldBandFitter::BandBetween(int screenWidth, int screenHeight, const std::optional<Bar>& top,
                                                   const std::optional<Bar>& bottom) {
    Band band;
    int first = 0, end = screenHeight;
    if (top) {
        // Rounded down here and up for the bottom bar, so a row only partly covered is left to the
        // world and a cover never reaches into the corner rows.
        band.topCoverRows = std::clamp(static_cast<int>(std::floor(top->rect.bottom() - top->cornerRows)), 0, screenHeight);
        first = std::max(0, band.topCoverRows - RowsUnderCover);
    }
    if (bottom) {
        const int coverStart = std::clamp(static_cast<int>(std::ceil(bottom->rect.y + bottom->cornerRows)), 0, screenHeight);
        band.bottomCoverRows = screenHeight - coverStart;
        end = std::min(screenHeight, coverStart + RowsUnderCover);
    }
    // Bars that overlap on a small screen put the end before the first row; the height then
    // becomes 0, not negative.
    band.world = {0, first, std::max(0, screenWidth), std::max(0, end - first)};
    return band;
}

std::optional<WorldBandFitter::Bar> WorldBandFitter::ShownBar(const engine::ui::Image* image, bool worldBelow) {
    if (!image || !image->enabled() || !image->gameObject().activeInHierarchy()) return std::nullopt;
    // The image's own alpha and that of the canvas groups around it are tested one by one; either
    // falling short drops the bar.
    if (image->color().a < Opaque || engine::ui::CanvasGroup::alphaAt(image->gameObject()) < Opaque) return std::nullopt;
    const auto* rect = image->gameObject().get<engine::ui::RectTransform>();
    if (!rect) return std::nullopt;
    Bar bar{rect->screenRect(), 0.0f};
    // A sliced panel's rounded corners stay within its border, drawn at the canvas's scale.
    const auto& sprite = image->sprite();
    if (sprite && image->type() == engine::ui::Image::Type::Sliced && rect->rectSize().y > 0.0f &&
        image->pixelsPerUnitMultiplier() > 0.0f) {
        // Borders are in sprite units and the band is in pixels. A panel 100 units high that
        // covers 300 pixels has 3 pixels per unit, so a border of 24 with a multiplier of 2 takes
        // 24 / 2 * 3 = 36 rows.
        const float pixelsPerUnit = bar.rect.height / rect->rectSize().y;
        const int border = worldBelow ? sprite->border.bottom : sprite->border.top;
        bar.cornerRows = static_cast<float>(border) / image->pixelsPerUnitMultiplier() * pixelsPerUnit;
    }
    return bar;
}

// Only the height is set in rows; the width delta of 0 leaves the width to the cover's anchors.
// Without a parent rectangle there is no scale to convert with, so the cover is hidden.
void WorldBandFitter::FitCover(engine::ui::Image* cover, int rows) {
    if (!cover) return;
    auto* rect = cover->gameObject().get<engine::ui::RectTransform>();
    auto* parent = rect ? rect->parentRect() : nullptr;
    const bool shown = rows > 0 && parent;
    if (shown) {
        const engine::RectF area = parent->screenRect();
        // Rows are screen pixels, the size delta is in the parent's units: a parent 800 units high
        // over 2400 pixels turns 180 rows into 60 units.
        const float unitsPerPixel = area.height > 0.0f ? parent->rectSize().y / area.height : 1.0f;
        rect->setSizeDelta({0.0f, static_cast<float>(rows) * unitsPerPixel});
    }
    if (cover->enabled() != shown) cover->setEnabled(shown);
}

void WorldBandFitter::lateUpdate() {
    auto* view = camera.lock();
    const glm::vec2 screen = engine::ui::UISystem::screenSize();
    const bool drawn = view && view->isActiveAndEnabled() && view->cullingMask != 0 && screen.x >= 1.0f && screen.y >= 1.0f;
    std::optional<Bar> top, bottom;
    if (drawn) {
        // The screen rectangles read below are only right once pending layout is done.
        engine::ui::UISystem::ensureLayout();
        top = ShownBar(topBar.lock(), true);
        if (top && !AlongTopEdge(top->rect, screen.x)) top.reset();
        bottom = ShownBar(bottomBar.lock(), false);
        if (bottom && !AlongBottomEdge(bottom->rect, screen.x, screen.y)) bottom.reset();
    }
    const int width = static_cast<int>(std::lround(screen.x)), height = static_cast<int>(std::lround(screen.y));
    const Band band = BandBetween(width, height, top, bottom);
    // A sheet standing over the world ends it above the bottom bar, its own cover below.
    const ScreenLayoutManager* board = sheet.lock();
    const bool sheetActive = board && board->isActiveAndEnabled();
    const bool sheetEndsWorld = sheetActive && board->LimitsWorld();
    // Fitted before the camera check: with no camera both bars are empty, so the covers get 0 rows
    // and hide.
    FitCover(topCover.lock(), top ? band.topCoverRows : 0);
    FitCover(bottomCover.lock(), bottom && !sheetEndsWorld ? band.bottomCoverRows : 0);
    if (!view) return;
    // Set from scratch each frame: the sheet's part alone (it draws the world whole while it
    // moves), cut to the rows between the bars.
    const std::optional<engine::RectI> sheetRect = sheetActive ? board->WorldRect() : std::nullopt;
    // With no bar to respect, or while the sheet moves, the sheet's rectangle stands alone, and it
    // may be empty.
    if (!drawn || (!top && !bottom) || (sheetActive && board->IsAnimating())) view->visibleRect = sheetRect;
    else view->visibleRect = sheetRect ? sheetRect->intersect(band.world) : band.world;
}

// The late pass stops with the component, so its last band would stay on the camera. The covers
// are hidden and the camera goes back to the sheet's limit, or to none.
void WorldBandFitter::onDisable() {
    FitCover(topCover.lock(), 0);
    FitCover(bottomCover.lock(), 0);
    const ScreenLayoutManager* board = sheet.lock();
    if (auto* view = camera.lock()) view->visibleRect = board && board->isActiveAndEnabled() ? board->WorldRect() : std::nullopt;
}

}  // namespace Drevikon::UI
