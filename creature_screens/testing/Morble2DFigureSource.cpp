#include "creature_screens/testing/Morble2DFigureSource.h"

#include "creature_screens/testing/Morble2DFigureView.h"
#include "creature_screens/testing/MorbleCharacter2DVisual.h"
#include "engine/scene/GameObject.h"
#include "mixer/mixer2d/engine/Morble2dFigure.h"

namespace Drevikon::Vozerud::Testing {

using Halvane::MorbleMixer::Engine::Morble2dFigure;

namespace {
// World units from the feet to the top of the head of a 3D Morble on an object of scale 1.
constexpr float MorbleStandingHeight = 1.05f;
// The accessories a 2D figure wears on the test screen.
constexpr const char* NeckAccessory = "neck01";
constexpr const char* HipAccessory = "hip01";
}  // namespace

bool Morble2DFigureSource::Init(std::string& error) {
    if (Morble2dFigure::Init()) return true;
    error = "the 2D mixer's resources did not load";
    return false;
}

std::unique_ptr<IMorbleCharacterVisual> Morble2DFigureSource::Spawn(engine::GameObject& root, const std::string& id,
                                                                    const std::string& genes, float /*skeletonScale*/,
                                                                    std::string& error) {
    auto figure = Morble2dFigure::Build(id, genes);
    if (!figure) {
        error = "the 2D mixer built no figure of these genes";
        return nullptr;
    }
    auto& accessories = figure->AccessoryBehaviour();
    accessories.neck = NeckAccessory;
    accessories.hip = HipAccessory;
    auto& view = root.add<Morble2DFigureView>(std::move(figure), MorbleStandingHeight);
    return std::make_unique<MorbleCharacter2DVisual>(root, view);
}

}  // namespace Drevikon::Vozerud::Testing
