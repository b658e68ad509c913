#pragma once
// The building drawer as the mall tab shows it, built from code: the card template
// (registered under CardTemplatePath) and the drawer over the lower part of a canvas with its
// masked card list, the building panel, and the toggle button just above the drawer's top
// edge.
#include "engine/scene/GameObject.h"

namespace engine::ui {
class Button;
class ScrollRect;
}  // namespace engine::ui
namespace Drevikon::Mall::CameraControl {
class MallCameraController;
}

namespace Drevikon::Mall::UI {

class MallBuildingsDrawerToggle;
class MallBuildingsPanelUI;

struct MallBuildingsDrawerParts {
    engine::GameObject* drawer = nullptr;  // shown while open
    MallBuildingsDrawerToggle* toggle = nullptr;
    MallBuildingsPanelUI* panel = nullptr;
    engine::ui::ScrollRect* scroll = nullptr;
    engine::ui::Button* toggleButton = nullptr;
};

inline constexpr const char* CardTemplatePath = "UI/Mall/MallBuildingCard";
inline constexpr float DrawerFraction = 0.52f;

// Registers the card template (again after the templates were cleared).
void RegisterMallDrawerTemplates();
// Under a root canvas; the camera (optional) learns the drawer's bottom fraction.
MallBuildingsDrawerParts BuildMallBuildingsDrawer(engine::GameObject& canvas,
                                                  CameraControl::MallCameraController* camera);

}  // namespace Drevikon::Mall::UI
