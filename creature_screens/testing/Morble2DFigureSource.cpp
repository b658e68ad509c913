/*
 * Turns gene strings into 2D figures in two forms. Spawn builds a figure, names its accessories
 * and hands it to a view component on the caller's object, returning a visual that steers both.
 * SpawnOnPanel makes a new child of a panel instead, lets the mixer fill its skeleton graphic,
 * then scales and places it from the measured bounds of its skeleton. Both report failure through
 * the error text and a null result.
 */
#include "creature_screens/testing/Morble2DFigureSource.h"

#include "creature_screens/testing/Morble2DFigureView.h"
#include "creature_screens/testing/MorbleCharacter2DVisual.h"
#include <algorithm>
#include <exception>

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIBuild.h"
#include "engine/ui/widgets/SkeletonGraphic.h"
#include "mixer/mixer2d/engine/AccessoryGraphicController.h"
#include "mixer/mixer2d/engine/AutoBlendAnimGraphicController.h"
#include "mixer/mixer2d/engine/Mixer.h"
#include "mixer/mixer2d/engine/Morble2dFigure.h"

namespace Drevikon::Vozerud::Testing {

using Halvane::MorbleMixer::Engine::Morble2dFigure;

namespace {
// World units from the feet to the top of the head of a 3D Morble on an object of scale 1.
constexpr float MorbleStandingHeight = 1.05f;
// The accessories a 2D figure wears on the test screen.
constexpr const char* NeckAccessory = "neck01";
constexpr const char* HipAccessory = "hip01";
// How much of the panel's width and height the panel figure's setup pose fills.
constexpr float PanelFill = 0.8f;
}  // namespace

bool Morble2DFigureSource::Init(std::string& error) {
    if (Morble2dFigure::Init()) return true;
    error = "the 2D mixer's resources did not load";
    return false;
}

std::unique_ptr<IMorbleCharacterVisual> Morble2DFigureSource::Spawn(engine::GameObject& root, const std::string& id,
                                                                    const std::string& genes, float /*skeletonScale*/,
                                                                    std::string& error) {
    // Built before the root is touched, so a failed build leaves the caller's object without a
    // view.
    auto figure = Morble2dFigure::Build(id, genes);
    if (!figure) {
        error = "the 2D mixer built no figure of these genes";
        return nullptr;
    }
    // The names go in while this function still holds the figure; the move into the view below
    // empties the local pointer.
    auto& accessories = figure->AccessoryBehaviour();
    accessories.neck = NeckAccessory;
    accessories.hip = HipAccessory;
    auto& view = root.add<Morble2DFigureView>(std::move(figure), MorbleStandingHeight);
    return std::make_unique<MorbleCharacter2DVisual>(root, view);
}

engine::GameObject* Morble2DFigureSource::SpawnOnPanel(engine::GameObject& panel, const std::string& id,
                                                      const std::string& genes, std::string& error) {
    using namespace Halvane::MorbleMixer::Engine;
    auto& figure = engine::ui::createChild(panel, "2DUI_" + id);
    auto& graphic = figure.add<engine::ui::SkeletonGraphic>();
    try {
        // An exception leaves only its text behind and control falls through, so the bounds check
        // below does the cleanup for each kind of failure.
        Mixer::SpawnSkeletonGraphic(graphic, id, genes, 1.f);
    } catch (const std::exception& e) {
        error = e.what();
    }
    // A graphic without a valid skeleton gets an empty rectangle, which the next test rejects
    // together with a skeleton of no extent. That test also keeps the scale from dividing by zero.
    const engine::RectF bounds = graphic.valid() ? Morble2dFigure::BoundsOf(*graphic.skeleton()) : engine::RectF{};
    if (bounds.width <= 0 || bounds.height <= 0) {
        if (error.empty()) error = "the 2D mixer built no figure of these genes";
        figure.destroy();
        return nullptr;
    }
    // The setup pose centred in the panel, feet a little above its bottom edge.
    const glm::vec2 room = panel.get<engine::ui::RectTransform>()->rectSize();
    // The smaller ratio makes the figure fit both ways. A 400 by 300 panel and bounds of 200 by
    // 100 give 1.6 and 2.4, so the scale is 1.6.
    const float scale = std::min(room.x * PanelFill / bounds.width, room.y * PanelFill / bounds.height);
    auto& rect = *figure.get<engine::ui::RectTransform>();
    // Anchors and pivot sit at the panel's bottom centre, so the position below is an offset from
    // that point.
    rect.setAnchors({0.5f, 0.0f}, {0.5f, 0.0f}).setPivot({0.5f, 0.0f}).setSizeDelta({0, 0});
    // The bounds need not start at the skeleton's origin, so their offset is cancelled at the
    // final scale. With scale 1.6, bounds.x -60 and width 200 the centre is at 40 and x becomes
    // -64. A third of the spare height goes under the feet: 20 for a panel 300 high.
    rect.setAnchoredPosition({-(bounds.x + bounds.width / 2) * scale, room.y * (1 - PanelFill) / 3 - bounds.y * scale});
    figure.transform().setLocalScale({scale, scale, 1});
    figure.add<AutoBlendAnimGraphicController>();
    figure.add<AccessoryGraphicController>().Init(1.f);
    SetPanelAccessoriesShown(figure, true);
    graphic.state()->setAnimation(0, "action/idle/normal", true);
    return &figure;
}

void Morble2DFigureSource::SetPanelAccessoriesShown(engine::GameObject& figure, bool shown) {
    auto* accessories = figure.get<Halvane::MorbleMixer::Engine::AccessoryGraphicController>();
    // A figure without the controller is left as it is.
    if (!accessories) return;
    if (!shown) {
        accessories->Reset();
        return;
    }
    accessories->Equip(NeckAccessory);
    accessories->Equip(HipAccessory);
}

}  // namespace Drevikon::Vozerud::Testing
