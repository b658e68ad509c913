/*
 * Moves a bottom sheet between three heights and keeps the 3D camera in step with how much of the
 * world it leaves visible. Buttons, cycling and the end of a drag go through SetLayoutState, which
 * changes the state at once and lets the height follow, either directly or by an animation that
 * update advances. ApplyHeight is where the sheet is resized, and UpdateCameraRendering settles
 * whether the world is drawn. At the end of each update, UpdateWorldRect fits the camera's
 * rectangle and the cover to the sheet's new position.
 */
#include "shell/layout/ScreenLayoutManager.h"

#include "engine/ui/UISystem.h"

#include <algorithm>
#include <cmath>

#include "engine/render3d/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/time/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/widgets/Image.h"
#include "shell/layout/ITabBarLayout.h"

namespace Drevikon::UI {

ScreenLayoutManager* ScreenLayoutManager::_instance = nullptr;

const char* LayoutStateName(LayoutState state) {
    switch (state) {
        case LayoutState::FullBoard90: return "FullBoard90";
        case LayoutState::SplitView55_45: return "SplitView55_45";
        case LayoutState::MallTycoon100: return "MallTycoon100";
    }
    return "?";
}

// Eases in and out with no speed at either end: 0.25 gives 0.156, 0.5 gives 0.5 and 1 gives 1.
float ScreenLayoutManager::TransitionCurve(float t) { return t * t * (3.0f - 2.0f * t); }

// A mask of 0 is what UpdateCameraRendering writes to stop drawing, so it is read as everything
// here; kept as it is, it would leave the world blank when restored. The layers named below are
// taken out in either case.
uint32_t ScreenLayoutManager::WorldLayers(uint32_t mask) {
    if (mask == 0) mask = engine::Camera::EverythingMask;
    return mask & ~engine::Layers::mask({"UI", "CustomerQueue", "MorbleRoster", "MorblePaperDoll"});
}

float ScreenLayoutManager::GetCanvasTotalHeight() const {
    if (auto* canvas = canvasRect.lock()) {
        const float h = canvas->height();
        // A canvas of 100 units or less is treated as having no usable height, and the fallback
        // below applies.
        if (h > 100.0f) return h;
    }
    return 1920.0f;
}

// The state changes before the sheet moves, so this is true from the start of a rise to the full
// board. In the other states the height decides: for a full height of 1000, from 980 up.
bool ScreenLayoutManager::IsFullBoardCovered() const {
    return _currentState == LayoutState::FullBoard90 || _currentHeight >= 0.98f * HeightFullBoard();
}

float ScreenLayoutManager::GetTargetHeight(LayoutState state) const {
    switch (state) {
        case LayoutState::FullBoard90: return HeightFullBoard();
        case LayoutState::MallTycoon100: return HeightMallTycoon();
        default: return HeightSplitView();
    }
}

void ScreenLayoutManager::awake() {
    _instance = this;
    if (auto* camera = camera3DBase.lock()) {
        // Kept before the first layout below, which may set the camera's mask to 0.
        _originalCullingMask = WorldLayers(camera->cullingMask);
        camera->setEnabled(true);
    }
    _currentHeight = HeightSplitView();
    if (auto* button = toggleLayoutButton.lock()) button->onClick().addListener([this] { CycleLayoutState(); });
    if (auto* button = navBoardButton.lock())
        button->onClick().addListener([this] { SetLayoutState(LayoutState::SplitView55_45, true); });
    if (auto* button = navMallButton.lock())
        button->onClick().addListener([this] { SetLayoutState(LayoutState::MallTycoon100, true); });
    ApplyStateImmediate(LayoutState::SplitView55_45);
}

void ScreenLayoutManager::onDestroy() {
    if (_instance == this) _instance = nullptr;
    CancelAnimation();
}

void ScreenLayoutManager::update() {
    const float height = GetCanvasTotalHeight();
    // Target heights can depend on the canvas, so a resized canvas needs the current state's
    // height worked out again.
    if (std::abs(height - _lastCanvasHeight) > 1.0f) {
        _lastCanvasHeight = height;
        ApplyHeight(GetTargetHeight(_currentState));
        UpdateCameraRendering();
    }
    // StartAnimation takes a step itself; the frame number stops update from taking a second one
    // in the same frame.
    if (_animating && _animationSteppedFrame != engine::Time::frameCount()) StepAnimation();
    UpdateWorldRect();
}

// sheetTop counts pixels from the top of the screen. A part row is rounded up, so 700.3 gives 701
// rows plus those kept under the sheet, held within the screen.
engine::RectI ScreenLayoutManager::WorldRectAboveSheet(int screenWidth, int screenHeight, float sheetTop) {
    const int rows = std::clamp(static_cast<int>(std::ceil(sheetTop)) + WorldRowsUnderSheet, 0, screenHeight);
    return {0, 0, screenWidth, rows};
}

void ScreenLayoutManager::UpdateWorldRect() {
    auto* camera = camera3DBase.lock();
    auto* sheet = bottomSheetRoot.lock();
    auto* cover = worldCover.lock();
    const glm::vec2 screen = engine::ui::UISystem::screenSize();
    // Only a sheet as wide as the screen leaves the world nothing to show beside it (a wide
    // window's sheet stands beside the world).
    const engine::RectF sheetRect = sheet ? sheet->screenRect() : engine::RectF{};
    const bool shown = sheet && sheet->gameObject().activeInHierarchy() && screen.x >= 1.0f && screen.y >= 1.0f &&
                       sheetRect.x <= 0.5f && sheetRect.x + sheetRect.width >= screen.x - 0.5f;
    const engine::RectI seen = shown ? WorldRectAboveSheet(static_cast<int>(std::lround(screen.x)),
                                                           static_cast<int>(std::lround(screen.y)), sheetRect.y)
                                     : engine::RectI{};
    // The cover follows the sheet, moving or not, so what shows between the panels never flickers.
    auto* coverRect = cover ? cover->gameObject().get<engine::ui::RectTransform>() : nullptr;
    auto* coverParent = coverRect ? coverRect->parentRect() : nullptr;
    if (cover && coverRect && coverParent && shown) {
        const engine::RectF parent = coverParent->screenRect();
        // Screen rectangles are in pixels but the cover's size is in interface units: a parent of
        // 1920 units drawn 960 pixels high gives 2 units per pixel.
        const float unitsPerPixel = parent.height > 0.0f ? coverParent->rectSize().y / parent.height : 1.0f;
        // Reaches from the parent's foot to CoverRowsAboveWorldEnd rows above the end of the drawn
        // world, so the two overlap.
        coverRect->setSizeDelta({0.0f, std::max(0.0f, parent.y + parent.height - static_cast<float>(seen.bottom() - CoverRowsAboveWorldEnd)) *
                                           unitsPerPixel});
    }
    if (cover && cover->enabled() != shown) cover->setEnabled(shown);
    // A moving sheet draws the world whole: the rectangle of the last layout would lag behind it.
    _limitsWorld = shown;
    _worldRect = shown && !_animating ? std::optional<engine::RectI>(seen) : std::nullopt;
    if (camera) camera->visibleRect = _worldRect;
}

void ScreenLayoutManager::onDisable() {
    // Another tab shows the world whole.
    _limitsWorld = false;
    _worldRect.reset();
    if (auto* camera = camera3DBase.lock()) camera->visibleRect.reset();
    if (auto* cover = worldCover.lock()) cover->setEnabled(false);
}

void ScreenLayoutManager::ApplyHeight(float height) {
    _currentHeight = height;
    if (auto* sheet = bottomSheetRoot.lock()) sheet->setSizeWithCurrentAnchors(engine::ui::Axis::Vertical, height);
}

// Doesn't tell the listeners of a state change, unlike SetLayoutState.
void ScreenLayoutManager::ApplyStateImmediate(LayoutState state) {
    _currentState = state;
    ApplyHeight(GetTargetHeight(state));
    UpdateCameraRendering();
}

void ScreenLayoutManager::UpdateCameraRendering() {
    // A registered tab bar decides in place of the rule below.
    if (ITabBarLayout* bar = ITabBarLayout::Current()) {
        bar->UpdateCameraRendering();
        return;
    }
    if (auto* camera = camera3DBase.lock()) camera->cullingMask = IsFullBoardCovered() ? 0u : _originalCullingMask;
}

void ScreenLayoutManager::SetLayoutState(LayoutState target, bool animate) {
    // An animated call for the current state does nothing and tells no listener; one without
    // animation sets the height again.
    if (animate && target == _currentState) return;
    _currentState = target;
    const float targetHeight = GetTargetHeight(target);
    CancelAnimation();
    if (animate) {
        StartAnimation(targetHeight);
    } else {
        ApplyHeight(targetHeight);
        UpdateCameraRendering();
    }
    // Listeners hear of the new state as soon as an animation begins, not when the sheet arrives.
    _onLayoutStateChanged.invoke(_currentState);
}

void ScreenLayoutManager::StartAnimation(float target) {
    // The mall is drawn already while the sheet moves down.
    if (auto* camera = camera3DBase.lock(); camera && target < 0.98f * HeightFullBoard())
        camera->cullingMask = _originalCullingMask;
    _animating = true;
    // Starts from where the sheet is now, so a move that interrupts another doesn't jump.
    _animationStart = _currentHeight;
    _animationTarget = target;
    _animationElapsed = 0.0f;
    StepAnimation();
}

bool ScreenLayoutManager::StepAnimation() {
    _animationSteppedFrame = engine::Time::frameCount();
    // Tested before the time is added: the step that reaches the full duration draws the end
    // position, and the one after it sets the exact target, updates the camera and ends. A
    // duration of 0 ends in the first step, before the division below.
    if (_animationElapsed >= transitionDuration) {
        _animating = false;
        ApplyHeight(_animationTarget);
        UpdateCameraRendering();
        return false;
    }
    _animationElapsed += engine::Time::deltaTime();
    const float t = transitionDuration > 0.0f ? std::clamp(_animationElapsed / transitionDuration, 0.0f, 1.0f) : 1.0f;
    const float k = std::clamp(TransitionCurve(t), 0.0f, 1.0f);
    ApplyHeight(_animationStart + k * (_animationTarget - _animationStart));
    return true;
}

void ScreenLayoutManager::CycleLayoutState() {
    // Indexed by the current state's value, so the order is split view, full board, mall and back
    // to split view.
    static constexpr LayoutState next[] = {LayoutState::MallTycoon100, LayoutState::FullBoard90,
                                           LayoutState::SplitView55_45};
    const auto index = static_cast<std::int32_t>(_currentState);
    SetLayoutState(index >= 0 && index <= 2 ? next[index] : LayoutState::SplitView55_45, true);
}

void ScreenLayoutManager::SetDragHeight(float rawHeight) {
    CancelAnimation();
    // The upper limit is applied last and wins if the two ever cross, a case std::clamp doesn't
    // allow.
    const float height = std::min(std::max(rawHeight, heightMallTycoon), HeightFullBoard());
    ApplyHeight(height);
    // While dragging, the world is switched on below 95 % of the full height and not switched off
    // above it. The state stays as it was until EndDrag.
    if (auto* camera = camera3DBase.lock(); camera && height < 0.95f * HeightFullBoard())
        camera->cullingMask = _originalCullingMask;
}

void ScreenLayoutManager::EndDrag(float verticalVelocity) {
    const float h = _currentHeight;
    const float split = HeightSplitView();
    LayoutState target;
    // A fast release moves towards its direction but stops at the split view if that lies in
    // between. With the split at 1056, a release at 1200 goes to the full board at a velocity of
    // 600 and to the split view at -600.
    if (verticalVelocity > 500.0f) {
        target = h > split ? LayoutState::FullBoard90 : LayoutState::SplitView55_45;
    } else if (verticalVelocity < -500.0f) {
        target = h < split ? LayoutState::MallTycoon100 : LayoutState::SplitView55_45;
    } else {
        // Nearest; on equal distances the full board wins, then the split view.
        target = LayoutState::FullBoard90;
        // With heights of 1728, 1056 and 220, a slow release at 1500 is 228 from the full board
        // and 444 from the split view, so the full board is chosen.
        float best = std::abs(h - HeightFullBoard());
        for (LayoutState candidate : {LayoutState::SplitView55_45, LayoutState::MallTycoon100}) {
            const float d = std::abs(h - GetTargetHeight(candidate));
            if (d < best) {
                best = d;
                target = candidate;
            }
        }
    }
    SetLayoutState(target, true);
}

}  // namespace Drevikon::UI
