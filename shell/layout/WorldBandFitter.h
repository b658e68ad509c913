#pragma once
// Keeps the world camera from drawing under the opaque bars along the screen's top and bottom
// edges (the HUD, a bottom tab bar): the world is drawn only in the rows between them, from a
// bar's rounded corners on (they show the world), with the sheet's own limit when the sheet
// sets one. Under each bar, from its edge to where its corners begin, stands an opaque cover
// in the colour of the bar's frame: the bar's thin transparent rim shows the cover, not rows of
// the world that are no longer drawn.
//
// The rows follow the bars' screen rectangles every frame (in the late pass, once the layout
// of the frame has settled). A bar counts only while it is shown, opaque and lies along the
// whole edge (a rail at the side, a bar below a notch's inset or one fading away does not).
//
// Main thread only.
#include <optional>
#include <vector>

#include "engine/render/Rect.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace engine {
class Camera;
}
namespace engine::ui {
class Image;
}  // namespace engine::ui

namespace Drevikon::UI {

class ScreenLayoutManager;

class WorldBandFitter final : public engine::Component {
public:
    // An opaque bar's rectangle on screen (pixels, y down) and the rows its rounded corners
    // take at its edge facing the world.
    struct Bar {
        engine::RectF rect;
        float cornerRows = 0.0f;
    };
    // The world's drawn rows and how far the covers reach in from each edge (0: no cover).
    struct Band {
        engine::RectI world;
        int topCoverRows = 0;
        int bottomCoverRows = 0;
    };

    // Scene references (each may be missing).
    engine::Handle<engine::Camera> camera;
    engine::Handle<ScreenLayoutManager> sheet;
    // The bar along the top edge and the one along the bottom edge, each the panel's image.
    engine::Handle<engine::ui::Image> topBar;
    engine::Handle<engine::ui::Image> bottomBar;
    engine::Handle<engine::ui::Image> topCover;
    engine::Handle<engine::ui::Image> bottomCover;

    // Rows the world is drawn past a cover's edge: the outline pass reads a few rows beyond
    // each pixel, and those rows under the cover keep the shown rows whole.
    static constexpr int RowsUnderCover = 8;

    // Whether a bar of that rectangle lies along the whole top (or bottom) edge of the screen.
    static bool AlongTopEdge(const engine::RectF& bar, float screenWidth);
    static bool AlongBottomEdge(const engine::RectF& bar, float screenWidth, float screenHeight);
    // The world's rows on a screen of that size between the bars along its edges (either may
    // be missing).
    static Band BandBetween(int screenWidth, int screenHeight, const std::optional<Bar>& top,
                            const std::optional<Bar>& bottom);

protected:
    void lateUpdate() override;
    void onDisable() override;

private:
    // The bar of that image as it stands now, when it is shown and opaque; its corners are
    // those of its lower edge when the world lies below it.
    static std::optional<Bar> ShownBar(const engine::ui::Image* image, bool worldBelow);
    // Stretches a cover over that many rows from its edge of the screen (none hides it).
    static void FitCover(engine::ui::Image* cover, int rows);
};

}  // namespace Drevikon::UI
