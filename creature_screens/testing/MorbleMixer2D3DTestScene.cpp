#include "creature_screens/testing/MorbleMixer2D3DTestScene.h"

#include "creature_screens/testing/ImGuiCanvas.h"
#include "creature_screens/testing/Morble2DFigureLayer.h"
#include "creature_screens/testing/MorbleMixer2D3DTestController.h"
#include "engine/render3d/Camera.h"
#include "engine/render3d/Light.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIBuild.h"
#include "mixer/factory/MorbleFactory.h"
#include "mixer/weaponanims/MorbleWeaponAnims.h"

namespace Drevikon::Vozerud::Testing {

void MorbleMixer2D3DTestScene::Register(std::shared_ptr<IMorble2DFigureSource> figures2D) {
    engine::SceneManager::registerScene(SceneName, [figures2D](engine::Scene&) {
        auto& cameraObject = engine::GameObject::create(CameraName);
        // Off to the left, so the figures stand in the part of a wide window the panel leaves,
        // and high, so the 2D row behind shows above the 3D row in front.
        cameraObject.transform().setLocalPosition({-2.8f, 6.5f, 8.0f});
        auto& camera = cameraObject.add<engine::Camera>();
        camera.fieldOfView = 40.0f;
        camera.lookAt({-2.8f, 0.4f, 0.0f});
        camera.backgroundColor = {0.16f, 0.17f, 0.22f, 1.0f};
        auto& sun = engine::GameObject::create("Light");
        sun.transform().setLocalEulerDegrees({-45.0f, 30.0f, 0.0f});
        sun.add<engine::Light>();

        if (figures2D) {
            // Under the panel's canvas, so the panel stays readable over the figures.
            auto& figuresObject = engine::ui::createCanvas(FiguresCanvasName, 50);
            figuresObject.add<Morble2DFigureLayer>();
            figuresObject.get<engine::ui::RectTransform>()->stretch();
        }
        auto& canvasObject = engine::ui::createCanvas("TesterCanvas", 100);
        auto& canvas = canvasObject.add<ImGuiCanvas>();
        canvasObject.get<engine::ui::RectTransform>()->stretch();

        MorbleMixer2D3DTestController::Settings settings;
        settings.morbleFactory3D = Halvane::MorbleMixer3D::MorbleFactory::Load();
        if (settings.morbleFactory3D)
            settings.weaponAnimCatalog =
                Halvane::MorbleMixer3D::WeaponAnims::MorbleWeaponAnimCatalog::Load(*settings.morbleFactory3D);
        settings.figures2D = figures2D;
        settings.canvas = canvas.handleAs<ImGuiCanvas>();
        engine::GameObject::create(ControllerName).add<MorbleMixer2D3DTestController>(std::move(settings));
    });
}

}  // namespace Drevikon::Vozerud::Testing
