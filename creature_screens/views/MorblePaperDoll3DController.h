#pragma once
// The one Morble the inspector shows, as a 3D figure at the "CharacterAnchor" on the render
// layer "MorblePaperDoll", drawn by the controller's own camera into a render target the
// inspector shows. The figure is chosen by MorbleFigureChoice. At most one figure at a time:
// DisplayMorble clears first; ClearMorble and destruction remove it. The camera is off after
// wake and follows SetCameraEnabled; the target is made the first time the camera turns on.
#include <memory>

#include "creature_screens/views/MorbleFigureChoice.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace engine {
class Camera;
class RenderTarget;
}

namespace Drevikon::Vozerud::UI {

class MorblePaperDoll3DController final : public engine::Component {
public:
    static constexpr const char* AnchorName = "CharacterAnchor";
    static constexpr int TargetSize = 512;

    static MorblePaperDoll3DController* Instance();

    void SetCameraEnabled(bool enabled);
    bool CameraEnabled() const;
    void DisplayMorble(const Model::MorbleModelPtr& morble);
    void ClearMorble();
    void SetRotationY(float angleY);
    float CurrentRotationY() const { return _currentRotationY; }

    const std::shared_ptr<engine::RenderTarget>& Target() const { return _target; }
    engine::GameObject* FigureRoot() const { return _figure.Root(); }
    bool ShowsBuiltFigure() const { return _figure.character != nullptr; }

protected:
    void awake() override;
    void onDestroy() override;

private:
    void EnsureAnchor();
    void PurgeAnchorChildren();

    engine::Handle<engine::Camera> _camera;
    engine::Handle<engine::GameObject> _characterAnchor;
    std::shared_ptr<engine::RenderTarget> _target;
    MorbleFigureChoice::Figure _figure;
    float _currentRotationY = 180.0f;
    bool _isInstance = false;
};

}  // namespace Drevikon::Vozerud::UI
