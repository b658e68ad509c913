#pragma once
// The interface graphic that draws the test screen's 2D figures over the 3D picture, each
// where its object stands as the scene's camera sees it. It sits on a full-screen canvas
// below the panel's and takes no pointer. Main thread only.
#include "engine/ui/Graphic.h"

namespace Drevikon::Vozerud::Testing {

class Morble2DFigureLayer final : public engine::ui::Graphic {
public:
    Morble2DFigureLayer();

    // How many figures the last frame drew.
    int DrawnLastFrame() const { return _drawn; }

    void populate(engine::ui::DrawContext& context) override;

private:
    int _drawn = 0;
};

}  // namespace Drevikon::Vozerud::Testing
