/*
 * Registers the builder of the developer test scene, which sets up a tilted camera and a light,
 * the canvases and, last, the test controller. The 2D figure source decides the layout: with one,
 * a figure layer and a corner panel are made; without one, both are skipped and the controller
 * gets an empty panel handle. What the builder makes reaches the controller through its settings,
 * so the canvas and the panel must exist before it does.
 */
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
#include "engine/ui/widgets/Image.h"
#include "engine/ui/widgets/Label.h"
#include "mixer/factory/MorbleFactory.h"
#include "mixer/weaponanims/MorbleWeaponAnims.h"

namespace Drevikon::Vozerud::Testing {

// The builder captures its own shared pointer to the source, so the source stays alive for as long
// as the registered builder does, even if the caller drops its copy.
void MorbleMixer2D3DTestScene::Register(std::shared_ptr<IMorble2DFigureSource> figures2D) {
    engine::SceneManager::registerScene(SceneName, [figures2D](engine::Scene&) {
        auto& cameraObject = engine::GameObject::create(CameraName);
        // Off to the left, so the figures stand in the part of a wide window the panel leaves,
        // and high, so the 2D row behind shows above the 3D row in front.
        cameraObject.transform().setLocalPosition({-2.8f, 6.5f, 8.0f});
        auto& camera = cameraObject.add<engine::Camera>();
        camera.fieldOfView = 40.0f;
        // Sharing its x with the camera's position keeps the view from turning sideways: it drops
        // 6.1 over a depth of 8, a downward tilt of about 37 degrees.
        camera.lookAt({-2.8f, 0.4f, 0.0f});
        camera.backgroundColor = {0.16f, 0.17f, 0.22f, 1.0f};
        auto& sun = engine::GameObject::create("Light");
        sun.transform().setLocalEulerDegrees({-45.0f, 30.0f, 0.0f});
        sun.add<engine::Light>();

        engine::Handle<engine::GameObject> figurePanel;
        if (figures2D) {
            // Under the panel's canvas, so the panel stays readable over the figures.
            auto& figuresObject = engine::ui::createCanvas(FiguresCanvasName, 50);
            figuresObject.add<Morble2DFigureLayer>();
            figuresObject.get<engine::ui::RectTransform>()->stretch();
            // Its own canvas above the figures' and under the panel's.
            auto& panelCanvas = engine::ui::createCanvas(FigurePanelCanvasName, 60);
            panelCanvas.get<engine::ui::RectTransform>()->stretch();
            auto& panel = engine::ui::createChild(panelCanvas, FigurePanelName);
            panel.add<engine::ui::Image>(engine::ui::Color::hex("#2B2140E6")).setRaycastTarget(false);
            // Anchor and pivot are both the top right corner, so the offset insets the panel by 24
            // units from both edges at whatever window size.
            panel.get<engine::ui::RectTransform>()->setAnchors({1, 1}, {1, 1}).setPivot({1, 1}).size(300, 380).position(-24, -24);
            auto& title = engine::ui::createChild(panel, "Title");
            title.add<engine::ui::Label>("Figura 2D de interfaz", 24.f)
                .setAlignment(engine::ui::TextAnchor::MiddleCenter)
                .setRaycastTarget(false);
            title.get<engine::ui::RectTransform>()->top(48);
            figurePanel = panel.handle();
        }
        auto& canvasObject = engine::ui::createCanvas("TesterCanvas", 100);
        auto& canvas = canvasObject.add<ImGuiCanvas>();
        canvasObject.get<engine::ui::RectTransform>()->stretch();

        MorbleMixer2D3DTestController::Settings settings;
        settings.morbleFactory3D = Halvane::MorbleMixer3D::MorbleFactory::Load();
        // Loading the catalogue dereferences the factory, so without a factory the step is skipped
        // and the setting stays null.
        if (settings.morbleFactory3D)
            settings.weaponAnimCatalog =
                Halvane::MorbleMixer3D::WeaponAnims::MorbleWeaponAnimCatalog::Load(*settings.morbleFactory3D);
        settings.figures2D = figures2D;
        settings.figurePanel = figurePanel;
        settings.canvas = canvas.handleAs<ImGuiCanvas>();
        engine::GameObject::create(ControllerName).add<MorbleMixer2D3DTestController>(std::move(settings));
    });
}

}  // namespace Drevikon::Vozerud::Testing
