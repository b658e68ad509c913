/*
 * Keeps one process-wide record of the screen's size, density and optional safe-area override,
 * which setters fill and getters read; orientation and the effective safe area are worked out on
 * each read.
 */
#include "engine/platform/Screen.h"

#include <optional>

#include "engine/globals/GlobalResets.h"

namespace engine {

namespace {
struct ScreenState {
    int width = 540;
    int height = 960;
    float dpi = 0;
    std::optional<RectF> safeArea;
};
ScreenState& state() {
    static ScreenState s;
    return s;
}
}  // namespace

int Screen::width() { return state().width; }
int Screen::height() { return state().height; }
float Screen::dpi() { return state().dpi; }

ScreenOrientation Screen::orientation() {
    // A square screen counts as portrait.
    return state().width > state().height ? ScreenOrientation::Landscape : ScreenOrientation::Portrait;
}

RectF Screen::safeArea() {
    const ScreenState& s = state();
    const RectF whole{0, 0, static_cast<float>(s.width), static_cast<float>(s.height)};
    // The override is clipped when read, not when set, so it follows later size changes.
    return s.safeArea ? s.safeArea->intersect(whole) : whole;
}

void Screen::setSize(int width, int height) {
    // A size with a zero or negative side is ignored as a whole, so the last valid size stays.
    if (width <= 0 || height <= 0) return;
    state().width = width;
    state().height = height;
}

void Screen::setDpi(float dpi) { state().dpi = dpi > 0 ? dpi : 0; }
void Screen::setSafeArea(const RectF& area) { state().safeArea = area; }
void Screen::resetSafeArea() { state().safeArea.reset(); }
void Screen::reset() { state() = ScreenState{}; }

}  // namespace engine

namespace {
[[maybe_unused]] const bool kResetRegistered =
    engine::GlobalResets::add(engine::ResetStage::Interface, "engine::Screen", &engine::Screen::reset);
}  // namespace
