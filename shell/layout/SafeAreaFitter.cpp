/*
 * Converts the device's safe area from pixels to anchor fractions of the screen and writes them to
 * this object's rectangle. Each frame compares the screen's values with those last read and calls
 * ApplySafeArea on a difference; that method stores the new values before using them.
 */
#include "shell/layout/SafeAreaFitter.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace Drevikon::UI {

namespace {

// Points less than 0.00001 apart count as equal, which absorbs float rounding in the anchors.
bool same(glm::vec2 a, glm::vec2 b) {
    const glm::vec2 d = a - b;
    return d.x * d.x + d.y * d.y < 1e-10f;
}

}  // namespace

void SafeAreaFitter::start() {
    _rectTransform = gameObject().get<engine::ui::RectTransform>();
    ApplySafeArea();
}

void SafeAreaFitter::onEnable() {
    _rectTransform = gameObject().get<engine::ui::RectTransform>();
    ApplySafeArea();
}

bool SafeAreaFitter::Changed() const {
    const engine::RectF area = engine::Screen::safeArea();
    return area.x != _lastSafeArea.x || area.y != _lastSafeArea.y || area.width != _lastSafeArea.width ||
           area.height != _lastSafeArea.height || engine::Screen::width() != _lastScreenWidth ||
           engine::Screen::height() != _lastScreenHeight || engine::Screen::orientation() != _lastOrientation;
}

void SafeAreaFitter::update() {
    if (Changed()) ApplySafeArea();
}

void SafeAreaFitter::ApplySafeArea() {
    if (!_rectTransform) _rectTransform = gameObject().get<engine::ui::RectTransform>();
    if (!_rectTransform) return;
    const engine::RectF area = engine::Screen::safeArea();
    const int width = engine::Screen::width(), height = engine::Screen::height();
    _lastSafeArea = area;
    _lastScreenWidth = width;
    _lastScreenHeight = height;
    _lastOrientation = engine::Screen::orientation();
    // The values are already stored, so a screen without a size is tried again once one of them
    // changes.
    if (width == 0 || height == 0) return;
    const auto w = static_cast<float>(width), h = static_cast<float>(height);
    // The screen's safe area has its origin at the top left; anchors count from the bottom.
    const float yMinPixels = h - (area.y + area.height);
    // On a 1000 × 2000 screen with a safe area from y 100, 1850 high, yMinPixels is 2000 - 1950 =
    // 50, so bottom is 0.025 and top 1900 / 2000 = 0.95. A side that isn't asked for stays at the
    // screen's edge.
    const float left = applyLeft ? area.x / w : 0.0f;
    const float bottom = applyBottom ? yMinPixels / h : 0.0f;
    const float right = applyRight ? (area.x + area.width) / w : 1.0f;
    const float top = applyTop ? (yMinPixels + area.height) / h : 1.0f;
    const float xMin = std::clamp(left, 0.0f, 1.0f);
    // The lower edge is the lower limit here, so the rectangle can't turn inside out.
    const float xMax = std::clamp(right, xMin, 1.0f);
    const float yMin = std::clamp(bottom, 0.0f, 1.0f);
    const float yMax = std::clamp(top, yMin, 1.0f);
    engine::ui::RectTransform& rect = *_rectTransform;
    // Nothing is written when the rectangle already fits.
    if (same(rect.anchorMin(), {xMin, yMin}) && same(rect.anchorMax(), {xMax, yMax}) &&
        same(rect.offsetMin(), {0, 0}) && same(rect.offsetMax(), {0, 0}))
        return;
    rect.setAnchors({xMin, yMin}, {xMax, yMax});
    rect.setOffsetMin({0, 0});
    rect.setOffsetMax({0, 0});
}

}  // namespace Drevikon::UI
