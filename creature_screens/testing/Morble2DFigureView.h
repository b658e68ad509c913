#pragma once
// A 2D figure of the test screen on its scene object: stepped every frame, and drawn by the
// figure layer where the object stands as the scene's camera sees it, feet at the object,
// facing the way the object's x scale says. Main thread only.
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/DrawList.h"
#include "engine/scene/Component.h"

namespace engine {
class Camera;
}
namespace Halvane::MorbleMixer::Engine {
class Morble2dFigure;
}

namespace Drevikon::Vozerud::Testing {

class Morble2DFigureView final : public engine::Component {
public:
    // standingHeight: the figure's height in world units on an object of scale 1.
    Morble2DFigureView(std::unique_ptr<Halvane::MorbleMixer::Engine::Morble2dFigure> figure, float standingHeight);
    ~Morble2DFigureView() override;

    Halvane::MorbleMixer::Engine::Morble2dFigure& Figure() { return *_figure; }
    // The animation on track 0; empty when none plays.
    std::string CurrentAnimation() const;
    // The standing figure's height in world units (the object's scale included).
    float WorldHeight() const;
    // Draws the figure as camera sees it in a picture of screen pixels; false when it is
    // behind the camera or too small to see.
    bool Draw(engine::DrawList& list, const engine::Camera& camera, glm::vec2 screen);

    // The views on active objects, in the order they were enabled.
    static const std::vector<Morble2DFigureView*>& All();

protected:
    void onEnable() override;
    void update() override;
    void onDisable() override;
    void onDestroy() override;

private:
    void unlist();

    std::unique_ptr<Halvane::MorbleMixer::Engine::Morble2dFigure> _figure;
    float _standingHeight;
};

}  // namespace Drevikon::Vozerud::Testing
