#pragma once
// The developer test scene: a camera and a light over the sample figures, the 3D mixer's
// catalogue and its weapon animation catalogue, the layer that draws the 2D figures, the test
// controller and its Dear ImGui panel on a full-screen canvas; with a 2D source, an interface
// panel in the top right corner for one 2D figure drawn as interface.
#include <memory>

#include "creature_screens/testing/IMorble2DFigureSource.h"

namespace Drevikon::Vozerud::Testing {

class MorbleMixer2D3DTestScene {
public:
    static constexpr const char* SceneName = "MorbleMixer2D3DTestScene";
    static constexpr const char* ControllerName = "MorbleMixer2D3DTester";
    static constexpr const char* CameraName = "TestCamera";
    static constexpr const char* FiguresCanvasName = "Figures2DCanvas";
    // The interface panel that shows a 2D figure drawn as interface, on its own canvas.
    static constexpr const char* FigurePanelCanvasName = "Figure2DPanelCanvas";
    static constexpr const char* FigurePanelName = "Figure2DPanel";

    // The scene, whose 2D figures come from figures2D (none: the 3D figures only).
    static void Register(std::shared_ptr<IMorble2DFigureSource> figures2D = nullptr);
};

}  // namespace Drevikon::Vozerud::Testing
