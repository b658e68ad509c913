#pragma once
// The mall as the Mall3D tab plays it: the mall's services (zones and buildings; the building
// service also becomes the board's generator-merge gate), the mall camera on the base camera,
// the building drawer in the tab's panel, the roof labels and the taps on the world.
//
// One driver reads every input event of the event system into a pointer tracker and, once a
// frame, hands the frame to the camera first and then to the tap input, so a release that
// ended a pan is known as a drag before it could count as a tap; the release that ends a
// two-finger pinch is no tap either. Camera, taps and labels act only while the Mall3D tab is
// shown.
//
// The plots are the MallBuildingPlot components under the scene object "Mall_Plots_Boulevard"
// when the mall is built; taps walk the scene's player avatar and find the shops' entrances
// in the boulevard's directory.
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "core/utils/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "mall/bubbles/MallOverlayPlacement.h"
#include "mall/camera/MallPointerTracker.h"
#include "mall/drawer/MallBuildingsDrawerUI.h"
#include "mall/input/MallWorldTargets.h"

namespace engine {
class Camera;
}
namespace engine::ui {
class Label;
}
namespace Drevikon::Mall {
class MallBuildingPlot;
class MallBuildingService;
class MallBuildingView;
class MallZoneService;
}  // namespace Drevikon::Mall
namespace Drevikon::Mall::CameraControl {
class MallCameraController;
}
namespace Drevikon::Mall::UI {
class MallBuildingWorldUI;
}
namespace Drevikon::Mall::WorldInput {
class MallWorldInputController;
}

namespace Drevikon::UI {

class NavigationTabManager;

// Taps hit the mall's box colliders through the engine's ray cast; a ray that hits none meets
// the ground plane y = 0, reported as the ground object (the world) while it is active.
class MallPhysicsRayCaster final : public Mall::WorldInput::IMallRayCaster {
public:
    void SetGround(engine::GameObject* ground);
    std::optional<Mall::WorldInput::MallRayHit> Raycast(const engine::Ray& ray, float maxDistance,
                                                       uint32_t layerMask) override;

private:
    engine::Handle<engine::GameObject> _ground;
};

// One 2D label per standing building, placed where the mall camera sees the building's roof.
// Only a building whose roof is in the window has its label. Labels keep apart: the nearest
// building's label stands where it wants; a farther one moves up or aside, clear of the
// placed ones and whole inside the window, to the nearest spot still nearer its own roof than
// any other; one with no such spot is hidden for the frame. Labels also keep clear of the
// interface drawn over the world (the top bar, the title, the tab bar, the open drawer), and
// the walkers' speech bubbles are placed with them, clear of the labels, each other and the
// interface.
class MallRoofLabels final : public engine::Component {
public:
    static constexpr float DefaultRoofHeight = 3.5f;  // above a plot whose model has no view
    static constexpr float LabelGap = 10.0f;          // canvas units between the building's top and its label
    // The highest point of the building's drawn parts in viewport y (0 at the top), none when
    // nothing of it is in front of the camera.
    static std::optional<float> ScreenTopOf(engine::GameObject* building, engine::Camera& camera, float aspect);

    // Where a label wants to stand, in canvas units with y up: its box (x, y of the lower left
    // corner, width, height) and its building's roof (the roof's x, the building's highest point).
    using LabelSpot = Mall::Speech::MallOverlayPlacement::Spot;
    static constexpr float LabelSpacing = Mall::Speech::MallOverlayPlacement::LabelSpacing;
    // Where each label stands inside a canvas of that size, in the order given (the nearest
    // building first), clear of the covered boxes; none for a label that finds no spot.
    static std::vector<std::optional<glm::vec4>> Arrange(const std::vector<LabelSpot>& spots, glm::vec2 units,
                                                          const std::vector<glm::vec4>& covered = {});

    void Bind(engine::Camera* camera, std::vector<Mall::MallBuildingPlot*> plots);
    void SetShown(bool shown);
    // The interface over the world that labels keep clear of, while each part is shown.
    void SetCovers(const std::vector<engine::GameObject*>& covers);
    // The label of a building, null without one.
    engine::GameObject* LabelFor(const std::string& buildingId) const;

protected:
    void lateUpdate() override;

private:
    struct Entry {
        engine::Handle<Mall::MallBuildingPlot> plot;
        engine::Handle<engine::GameObject> label;
        engine::Handle<Mall::UI::MallBuildingWorldUI> text;
        engine::Handle<Mall::MallBuildingView> shownView;
        int shownLevel = -1;
    };
    // The spot a label wants this frame; none when its building is out of view.
    std::optional<LabelSpot> wanted(Entry& entry, engine::Camera& camera, glm::vec2 units);

    engine::Handle<engine::Camera> _camera;
    std::vector<Entry> _entries;
    std::vector<engine::Handle<engine::GameObject>> _covers;
    bool _shown = true;
};

// The scene's avatar and shops as the tap input reaches them: whichever live instance there
// is at the moment of the tap, nothing without one.
class MallSceneAvatar final : public Mall::WorldInput::IMallAvatarMover {
public:
    void MoveTo(glm::vec3 point) override;
    void MoveToShopEntrance(glm::vec3 entrance, glm::vec3 facing) override;
};
class MallSceneShops final : public Mall::WorldInput::IMallShopDirectory {
public:
    std::vector<Mall::WorldInput::MallShopEntrance> ShopDestinations() const override;
};

class MallTabDriver final : public engine::Component {
public:
    struct Parts {
        Mall::CameraControl::MallCameraController* camera = nullptr;
        Mall::WorldInput::MallWorldInputController* input = nullptr;
        Mall::UI::MallBuildingsDrawerParts drawer;
        MallRoofLabels* labels = nullptr;
        NavigationTabManager* tabs = nullptr;
    };
    void Bind(const Parts& parts);

    void SetGround(engine::GameObject* ground);
    // The scene's avatar and shops unless set otherwise (null: none).
    void SetAvatar(Mall::WorldInput::IMallAvatarMover* avatar);
    void SetShopDirectory(const Mall::WorldInput::IMallShopDirectory* shops);
    // The interface along the window's top (the bar, its strip, the title): the camera frames a
    // tapped building below its lowest edge.
    void SetTopInterface(const std::vector<engine::GameObject*>& parts);
    // A frame's pointer input as the camera and the taps got it (tests, diagnostics).
    const Mall::CameraControl::MallPointerFrame& LastFrame() const { return _lastFrame; }

protected:
    void onEnable() override;
    void onDisable() override;
    void start() override;
    void update() override;
    void onDestroy() override;

private:
    void setMallTabActive(bool active);
    void followInterfaceEdges();

    engine::Handle<Mall::CameraControl::MallCameraController> _camera;
    engine::Handle<Mall::WorldInput::MallWorldInputController> _input;
    engine::Handle<engine::GameObject> _drawer;
    engine::Handle<MallRoofLabels> _labels;
    engine::Handle<NavigationTabManager> _tabs;
    std::vector<engine::Handle<engine::GameObject>> _topInterface;
    Mall::CameraControl::MallPointerTracker _tracker;
    Mall::CameraControl::MallPointerFrame _lastFrame;
    MallPhysicsRayCaster _rayCaster;
    MallSceneAvatar _sceneAvatar;
    MallSceneShops _sceneShops;
    int _inputListener = 0;
    int _tabListener = 0;
    bool _pinchedSincePress = false;
};

class MallTab {
public:
    static constexpr const char* ServicesName = "MallServices";
    static constexpr const char* DriverName = "MallTab";
    static constexpr const char* PlotsName = "Mall_Plots_Boulevard";
    static constexpr const char* LabelsCanvasName = "MallRoofLabelsCanvas";
    static constexpr float LotColliderHeight = 4.0f;

    struct Built {
        Mall::MallZoneService* zones = nullptr;
        Mall::MallBuildingService* buildings = nullptr;
        MallTabDriver* driver = nullptr;
        Mall::CameraControl::MallCameraController* camera = nullptr;
        Mall::WorldInput::MallWorldInputController* input = nullptr;
        Mall::UI::MallBuildingsDrawerParts drawer;
    };
    // Before the world: the zone and building services on an object of their own (the world
    // takes them as they are).
    static void BuildServices();
    // After the world and its plots: the services when not there yet, then the camera on the
    // base camera's object, the drawer in the tab's panel, the labels and the driver.
    static Built Build(engine::Camera& camera, engine::GameObject& mallPanel, NavigationTabManager& tabs);
    // The plots under "Mall_Plots_Boulevard", in child order.
    static std::vector<Mall::MallBuildingPlot*> ScenePlots();
};

}  // namespace Drevikon::UI
