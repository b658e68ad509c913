/*
 * Turns the sheet height held by the layout manager into rects for the board's sheet, the stack
 * inside it and the bottom strip. Compute is plain arithmetic on sizes; Apply, run from
 * lateUpdate, collects the live sizes, passes them through Compute and writes the result, then
 * brings the fitter and the strip in line with the orientation.
 */
#include "shell/layout/BoardSheetShaper.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/RectTransform.h"
#include "shell/layout/ResponsiveBoardStackFitter.h"
#include "shell/layout/ScreenLayoutManager.h"

namespace Drevikon::UI {

namespace {

// Where value stands between from and to, held to 0..1. An empty or reversed range counts as fully
// reached, which also avoids a division by zero.
float share(float value, float from, float to) {
    return to > from ? std::clamp((value - from) / (to - from), 0.0f, 1.0f) : 1.0f;
}

// Apply runs again and again, so a rect value is written only when it is off by more than 0.01 on
// either axis.
bool differs(glm::vec2 a, glm::vec2 b) { return std::abs(a.x - b.x) > 0.01f || std::abs(a.y - b.y) > 0.01f; }

}  // namespace

BoardSheetShaper::Shape BoardSheetShaper::Compute(glm::vec2 room, float asked, float split, float full, float low,
                                                  float columnWidth, float handleHeight) {
    Shape shape;
    shape.landscape = room.x > room.y;
    if (!shape.landscape) {
        shape.sheet = {room.x, std::min(asked, room.y)};
        // In a room 1080 x 1500 with asked 400, split 900 and a handle of 36, the sheet is 400
        // high and the stack 864.
        shape.stackHeight = std::max(shape.sheet.y, std::min(split, room.y)) - handleHeight;
        return shape;
    }
    const float column = std::min(room.x, columnWidth);
    // With low 200, split 800 and a room 1000 high, asked 500 is halfway: the column is 200 + 0.5
    // * 800 = 600 high.
    if (asked <= split) {
        // From the low strip up to the split state the column grows to the room's height.
        shape.sheet = {column, low + share(asked, low, split) * (room.y - low)};
    } else {
        // From the split state to the full one it widens over the mall.
        shape.sheet = {column + share(asked, split, full) * (room.x - column), room.y};
    }
    shape.sheet.y = std::min(shape.sheet.y, room.y);
    shape.stackHeight = room.y - handleHeight;
    return shape;
}

void BoardSheetShaper::Apply() {
    auto* sheetRect = sheet.lock();
    auto* layout = manager.lock();
    if (!sheetRect || !layout) return;
    auto* roomRect = sheetRect->parentRect();
    if (!roomRect) return;
    const glm::vec2 whole = roomRect->rectSize() - glm::vec2(0, topReserve);
    // Beside the mall the strip stands in the board's column, so the column keeps the height.
    const float reserve = whole.x > whole.y ? 0.0f : bottomReserve;
    const glm::vec2 room = whole - glm::vec2(0, reserve);
    if (room.x <= 0.0f || room.y <= 0.0f) return;
    auto* stackFitter = fitter.lock();
    // Without a fitter the column is as wide as the room, so the full state has nothing left to
    // widen.
    const float columnWidth = stackFitter ? stackFitter->SideBySideWidthFor(room.y - handleHeight) : room.x;
    const Shape shape = Compute(room, layout->CurrentHeight(), layout->HeightSplitView(), layout->HeightFullBoard(),
                                layout->HeightMallTycoon(), columnWidth, handleHeight);

    // In portrait the anchors span the parent's width, so a size delta of 0 means full width; in
    // landscape they meet in one point and the delta is the size itself.
    const glm::vec2 anchorMax = shape.landscape ? glm::vec2(0, 0) : glm::vec2(1, 0);
    const glm::vec2 pivot = shape.landscape ? glm::vec2(0, 0) : glm::vec2(0.5f, 0);
    const glm::vec2 size = shape.landscape ? shape.sheet : glm::vec2(0, shape.sheet.y);
    if (differs(sheetRect->anchorMin(), {0, 0}) || differs(sheetRect->anchorMax(), anchorMax))
        sheetRect->setAnchors({0, 0}, anchorMax);
    if (differs(sheetRect->pivot(), pivot)) sheetRect->setPivot(pivot);
    if (differs(sheetRect->sizeDelta(), size)) sheetRect->setSizeDelta(size);
    if (differs(sheetRect->anchoredPosition(), {0, reserve})) sheetRect->setAnchoredPosition({0, reserve});

    if (auto* stackRect = stack.lock()) {
        // Both offsets count down from the sheet's top edge: a handle of 36 and a stack of 864
        // give -900 and -36.
        const glm::vec2 min(0, -handleHeight - shape.stackHeight), max(0, -handleHeight);
        if (differs(stackRect->anchorMin(), {0, 1}) || differs(stackRect->anchorMax(), {1, 1}))
            stackRect->setAnchors({0, 1}, {1, 1});
        if (differs(stackRect->pivot(), {0.5f, 1})) stackRect->setPivot({0.5f, 1});
        if (differs(stackRect->offsetMin(), min)) stackRect->setOffsetMin(min);
        if (differs(stackRect->offsetMax(), max)) stackRect->setOffsetMax(max);
    }
    if (stackFitter && stackFitter->sideBySide != shape.landscape) {
        stackFitter->sideBySide = shape.landscape;
        stackFitter->ApplyStackLayout();
    }
    PlaceBottomStrip(shape.landscape);
}

void BoardSheetShaper::PlaceBottomStrip(bool landscape) {
    auto* strip = bottomStrip.lock();
    auto* sheetRect = sheet.lock();
    auto* stackRect = stack.lock();
    if (!strip || !sheetRect || !stackRect || !sheetRect->parentRect()) return;
    engine::GameObject* home = landscape ? &stackRect->gameObject() : &sheetRect->parentRect()->gameObject();
    // The parent itself records the strip's mode, so everything below runs only on a move.
    if (strip->gameObject().parent() == home) return;
    strip->gameObject().setParent(home);
    if (auto* stackFitter = fitter.lock()) {
        stackFitter->sideStrip = strip->handleAs<engine::ui::RectTransform>();
        stackFitter->sideStripHeight = bottomReserve;
    }
    // The fitter has only now been given the strip, so its layout runs again here; the rect values
    // below are for the strip at the room's foot.
    if (landscape) {
        if (auto* stackFitter = fitter.lock()) stackFitter->ApplyStackLayout();
        return;
    }
    strip->setAnchors({0, 0}, {1, 0});
    strip->setPivot({0.5f, 0});
    strip->setSizeDelta({0, bottomReserve});
    strip->setAnchoredPosition({0, 0});
}

}  // namespace Drevikon::UI
