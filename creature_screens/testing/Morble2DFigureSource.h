#pragma once
// The test screen's 2D figures from the 2D mixer: Init loads the mixer once, Spawn builds a
// figure of the genes and puts its view on the given object. The figure stands as tall as the
// 3D mixer's figures at the object's scale, so the pair match; the skeleton scale is not used,
// the samples' skeletons are measured in their own units. Each figure's accessory behaviour is
// set up with the shipped neck and hip accessories; the visual puts them on or takes them off.
// The panel figure is the interface variant: a skeleton graphic on the single-page atlas with
// the interface material, its mystic id, idle mix tracks and the same two accessories.
#include "creature_screens/testing/IMorble2DFigureSource.h"

namespace Drevikon::Vozerud::Testing {

class Morble2DFigureSource final : public IMorble2DFigureSource {
public:
    bool Init(std::string& error) override;
    std::unique_ptr<IMorbleCharacterVisual> Spawn(engine::GameObject& root, const std::string& id, const std::string& genes,
                                                  float skeletonScale,
                                                  std::string& error) override;
    engine::GameObject* SpawnOnPanel(engine::GameObject& panel, const std::string& id, const std::string& genes,
                                     std::string& error) override;
    void SetPanelAccessoriesShown(engine::GameObject& figure, bool shown) override;
};

}  // namespace Drevikon::Vozerud::Testing
