#pragma once
// Gives the board's sheet and the stack inside it their shape for the window. The sheet's
// height is asked of the sheet manager as a share of the whole interface; it never passes the
// room it stands in (the view between the top bar and the tab bar). The stack keeps at least
// the split state's height, anchored under the handle, so a lower sheet clips the board
// instead of shrinking it. The top of the room can be kept for what stands there. A window wider than tall stands the board beside the mall: the
// sheet is a column as tall as the room, the board takes that height and the info panel and
// the customer area stand beside it; the full state widens the column over the whole room.
#include <glm/glm.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace engine::ui {
class RectTransform;
}

namespace Drevikon::UI {

class ResponsiveBoardStackFitter;
class ScreenLayoutManager;

class BoardSheetShaper final : public engine::Component {
public:
    struct Shape {
        bool landscape = false;
        glm::vec2 sheet{0.0f};  // width and height; the sheet stands on the room's lower left
        float stackHeight = 0.0f;
    };
    // room: the sheet's room less what stands over its top; asked: the sheet height the manager
    // applied; split, full, low: its three target heights; columnWidth: the width a
    // side-by-side stack needs in this room.
    static Shape Compute(glm::vec2 room, float asked, float split, float full, float low, float columnWidth,
                         float handleHeight);

    // Scene references.
    engine::Handle<engine::ui::RectTransform> sheet;
    engine::Handle<engine::ui::RectTransform> stack;
    engine::Handle<ResponsiveBoardStackFitter> fitter;
    engine::Handle<ScreenLayoutManager> manager;
    float handleHeight = 36.0f;
    // What stands at the top of the room over the sheet (the board's energy strip), and at
    // its foot under the sheet (the storage strip's row): the sheet stands on the latter.
    float topReserve = 0.0f;
    float bottomReserve = 0.0f;
    // The strip that stands in the bottom reserve when the board is over the mall, and in the
    // column beside the board (under the stack) when it stands beside the mall.
    engine::Handle<engine::ui::RectTransform> bottomStrip;

    void Apply();

private:
    void PlaceBottomStrip(bool landscape);

protected:
    void lateUpdate() override { Apply(); }
};

}  // namespace Drevikon::UI
