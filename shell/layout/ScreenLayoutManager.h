#pragma once
// The board's bottom sheet. Its height takes one of three states (a share of the interface
// height, or a fixed strip), moves between them in 0.3 s along a smoothstep, follows a drag
// and snaps when the drag ends. How much of the screen it covers is half of the decision
// whether the 3D world is drawn: when a tab bar exists, it decides (consulting the sheet);
// else the sheet switches the camera's layers itself.
//
// Main thread only. At most one animation runs: every state change cancels the last one.
#include <cstdint>
#include <optional>

#include "engine/render/Rect.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Event.h"
#include "shell/layout/LayoutState.h"

namespace engine {
class Camera;
}
namespace engine::ui {
class Button;
class Image;
class RectTransform;
}  // namespace engine::ui

namespace Drevikon::UI {

class ScreenLayoutManager final : public engine::Component {
public:
    static ScreenLayoutManager* Instance() { return _instance; }

    // Scene references (each may be missing).
    engine::Handle<engine::Camera> camera3DBase;
    engine::Handle<engine::ui::RectTransform> bottomSheetRoot;
    engine::Handle<engine::ui::RectTransform> canvasRect;
    engine::Handle<engine::ui::Button> toggleLayoutButton;
    engine::Handle<engine::ui::Button> navBoardButton;
    engine::Handle<engine::ui::Button> navMallButton;
    // Opaque, under the interface: stands over the world from the last row the world is drawn
    // in down to the screen's bottom while the sheet shows.
    engine::Handle<engine::ui::Image> worldCover;
    // Settings.
    float ratioFullBoard = 0.9f;
    float ratioSplitView = 0.55f;
    float heightMallTycoon = 220.0f;
    float transitionDuration = 0.3f;

    LayoutState CurrentState() const { return _currentState; }
    engine::ui::Event<LayoutState>& OnLayoutStateChanged() { return _onLayoutStateChanged; }

    float GetCanvasTotalHeight() const;
    float HeightFullBoard() const { return GetCanvasTotalHeight() * ratioFullBoard; }
    float HeightSplitView() const { return GetCanvasTotalHeight() * ratioSplitView; }
    float HeightMallTycoon() const { return heightMallTycoon; }
    float CurrentHeight() const { return _currentHeight; }
    bool IsFullBoardCovered() const;
    bool IsAnimating() const { return _animating; }

    void SetLayoutState(LayoutState target, bool animate);
    void CycleLayoutState();
    void SetDragHeight(float rawHeight);
    // Positive velocity moves the sheet up (taller).
    void EndDrag(float verticalVelocity);

    // The 3D layers the mall is drawn with: the camera's mask at wake without the interface's
    // and the creature screens' own layers.
    uint32_t OriginalCullingMask() const { return _originalCullingMask; }
    // The layers the mall may be drawn with on a camera whose mask is `mask` (every layer when 0).
    static uint32_t WorldLayers(uint32_t mask);

    // The smoothstep 3t² − 2t³ the moves follow.
    static float TransitionCurve(float t);

    // Rows of the world drawn under the sheet's top edge: its rounded corners show the world
    // there. The cover starts higher, so the rows whose outline reads rows not drawn are under it.
    static constexpr int WorldRowsUnderSheet = 24;
    static constexpr int CoverRowsAboveWorldEnd = 8;
    // The part of a screen of that width the world is seen in while a sheet with that top edge
    // stands still over it (the whole screen when the sheet is lower than the screen).
    static engine::RectI WorldRectAboveSheet(int screenWidth, int screenHeight, float sheetTop);
    // Whether the sheet ends the world above its top edge (it is as wide as the screen), and
    // the part of the screen it leaves the world while it stands still (none while it moves).
    bool LimitsWorld() const { return _limitsWorld; }
    std::optional<engine::RectI> WorldRect() const { return _worldRect; }

protected:
    void awake() override;
    void update() override;
    void onDisable() override;
    void onDestroy() override;

private:
    float GetTargetHeight(LayoutState state) const;
    void ApplyHeight(float height);
    void ApplyStateImmediate(LayoutState state);
    void UpdateCameraRendering();
    // The world camera draws only above a sheet at rest as wide as the screen; a moving sheet
    // draws it whole.
    void UpdateWorldRect();
    void StartAnimation(float target);
    // One step of the running move; false when it ended.
    bool StepAnimation();
    void CancelAnimation() { _animating = false; }

    static ScreenLayoutManager* _instance;
    // Own state (not saved):
    LayoutState _currentState = LayoutState::SplitView55_45;
    engine::ui::Event<LayoutState> _onLayoutStateChanged;
    float _currentHeight = 0.0f;
    uint32_t _originalCullingMask = 0;
    float _lastCanvasHeight = -1.0f;
    bool _limitsWorld = false;
    std::optional<engine::RectI> _worldRect;
    bool _animating = false;
    float _animationStart = 0.0f;
    float _animationTarget = 0.0f;
    float _animationElapsed = 0.0f;
    // Whether the step of this frame already ran (the move's first step runs when it starts).
    int64_t _animationSteppedFrame = -1;
};

}  // namespace Drevikon::UI
