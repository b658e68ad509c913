#pragma once
// The developer test screen: the same sample Vozerud on screen twice, as a 3D figure built by
// the 3D mixer and as a 2D skeletal figure built by the 2D mixer, side by side, so the two
// renderings can be compared. A Dear ImGui panel chooses the sample set, the display mode
// and a shared animation, turns the 3D figures, zooms itself and rebuilds the scene; a mouse
// drag right of the panel turns the 3D figures too.
//
// It runs only in the developer sandbox session (elsewhere it removes its object at wake).
// Without a 2D figure source the 2D figures are left out and the status line says so. The
// weapon animation catalogue is registered with the installed factory for the screen's life,
// so its figures play the weapon and action clips by name.
#include <memory>
#include <string>
#include <vector>

#include "creature_screens/testing/IMorble2DFigureSource.h"
#include "creature_screens/testing/IMorbleCharacterVisual.h"
#include "creature_screens/testing/TestDisplayMode.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "glm/glm.hpp"

namespace Halvane::MorbleMixer3D {
class MorbleFactory;
namespace WeaponAnims {
struct MorbleWeaponAnimCatalog;
}
}  // namespace Halvane::MorbleMixer3D

namespace Drevikon::Vozerud::Testing {

class ImGuiCanvas;

class MorbleMixer2D3DTestController final : public engine::Component {
public:
    // One sample: id, label, class name (not used) and hex genes.
    struct Sample {
        std::string id;
        std::string label;
        std::string className;
        std::string genes;
    };
    static const std::vector<Sample>& UserVozerud();
    static const std::vector<Sample>& ReleasedVozerud();

    // What the scene gives the controller.
    struct Settings {
        std::shared_ptr<Halvane::MorbleMixer3D::MorbleFactory> morbleFactory3D;  // installed when none is
        // Registered with the installed factory while the screen lives: its weapon and action clips.
        std::shared_ptr<const Halvane::MorbleMixer3D::WeaponAnims::MorbleWeaponAnimCatalog> weaponAnimCatalog;
        std::shared_ptr<IMorble2DFigureSource> figures2D;                        // none: no 2D figures
        engine::Handle<ImGuiCanvas> canvas;                                      // the panel's canvas
        engine::Handle<engine::GameObject> figurePanel;  // the interface panel for one 2D figure; none: no panel figure
    };
    // The sample drawn on the interface panel: a mystic body, so its id digits show.
    static const Sample& PanelVozerud();

    explicit MorbleMixer2D3DTestController(Settings settings);
    ~MorbleMixer2D3DTestController() override;

    void RebuildScene();
    void ApplyAnimation(MorbleAnimState state);
    void ApplyRotation(float angle);
    void SetDisplayMode(TestDisplayMode mode);
    void SetUseUserVozerud(bool use);
    // Puts the 2D figures' accessories on or takes them off (new figures follow suit).
    void SetAccessoriesShown(bool shown);
    // A horizontal mouse drag of d axis units at that pointer x (pixels): turns the 3D figures
    // when the pointer is right of the panel.
    void DragRotate(float pointerX, float d);
    // What the panel's minimise and open buttons do.
    void SetMinimized(bool minimized) { _isMinimized = minimized; }

    const std::vector<std::unique_ptr<IMorbleCharacterVisual>>& SpawnedVisuals() const { return _spawnedVisuals; }
    // The 2D figure on the interface panel; null when none is shown.
    engine::GameObject* PanelFigure() const { return _panelFigure.lock(); }
    const std::string& Status() const { return _status; }
    float RotationY() const { return _rotationY; }
    TestDisplayMode CurrentMode() const { return _currentMode; }
    MorbleAnimState CurrentAnim() const { return _currentAnim; }
    bool Figures2DAvailable() const { return _figures2DReady; }
    bool AccessoriesShown() const { return _accessoriesShown; }

    // Saved (scene data):
    float skeletonScale = 0.0016f;
    float spacingX = 2.4f;
    float rowSpacingZ = 1.6f;
    float globalYOffset = 0.0f;
    float uiScale = 1.6f;
    bool enableMouseDragRotate = true;

protected:
    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

private:
    void Spawn3D(const Sample& sample, const std::string& nameLabel, glm::vec3 position);
    void Spawn2D(const Sample& sample, const std::string& nameLabel, glm::vec3 position);
    void SpawnPanelFigure();
    void ClearAll();
    void ApplyAccessories();
    void DrawPanel();

    // From the scene:
    Settings _settings;
    // Own state (not saved):
    std::vector<std::unique_ptr<IMorbleCharacterVisual>> _spawnedVisuals;
    engine::Handle<engine::GameObject> _panelFigure;
    TestDisplayMode _currentMode = TestDisplayMode::DualSideBySide;
    MorbleAnimState _currentAnim = MorbleAnimState::Idle;
    bool _useUserVozerud = true;
    bool _accessoriesShown = true;
    float _rotationY = 0.0f;
    std::string _status;
    bool _isMinimized = false;
    bool _figures2DReady = false;
    bool _zoomFitted = false;
    bool _active = false;
};

}  // namespace Drevikon::Vozerud::Testing
