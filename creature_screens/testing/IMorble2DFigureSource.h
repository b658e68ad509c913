#pragma once
// Where the test screen gets its 2D figures: the 2D mixer's facade implements it, and the
// game's composition root hands it to the test scene. Without one the screen shows the 3D
// figures only and its status line says that the 2D figure is not available.
#include <memory>
#include <string>

#include "creature_screens/testing/IMorbleCharacterVisual.h"

namespace engine {
class GameObject;
}

namespace Drevikon::Vozerud::Testing {

class IMorble2DFigureSource {
public:
    virtual ~IMorble2DFigureSource() = default;
    // The 2D mixer's one-time set-up; false with the reason when it could not start.
    virtual bool Init(std::string& error) = 0;
    // A 2D skeletal figure of these genes built on root at that skeleton scale, and the visual
    // that drives it ("action/idle/normal", "action/move-forward", "action/idle/random-01" by
    // state); none with the reason when it could not be built.
    virtual std::unique_ptr<IMorbleCharacterVisual> Spawn(engine::GameObject& root, const std::string& id,
                                                          const std::string& genes, float skeletonScale,
                                                          std::string& error) = 0;
    // A 2D figure of these genes drawn on the interface panel (a child object fitted into the
    // panel's rectangle), wearing its accessories, with its mystic id and idle mix tracks;
    // none with the reason when it could not be built. A source without one answers none.
    virtual engine::GameObject* SpawnOnPanel(engine::GameObject& /*panel*/, const std::string& /*id*/,
                                             const std::string& /*genes*/, std::string& error) {
        error = "this source draws no figure on a panel";
        return nullptr;
    }
    // Puts the panel figure's accessories on or takes them off.
    virtual void SetPanelAccessoriesShown(engine::GameObject& /*figure*/, bool /*shown*/) {}
};

}  // namespace Drevikon::Vozerud::Testing
