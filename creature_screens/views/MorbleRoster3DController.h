#pragma once
// The Morbles of the roster page as up to twelve 3D figures on a grid of three columns and four
// rows of slot anchors, on the render layer "MorbleRoster", seen by the controller's own
// orthographic camera into a render target. Each roster card shows its own anchor's cell of
// that picture, or the starter avatar's own picture where an avatar stands (CardSprite). Figures are chosen as the paper doll chooses (MorbleFigureChoice)
// and stand at scale 0.65, yawed 180 degrees. The camera is off after wake and follows
// SetCameraEnabled; the target is made when the camera turns on and let go by ReleasePicture
// (the tab left), with the 3D pass's buffers that belong to it.
#include <array>
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <vector>

#include "creature_screens/views/MorbleFigureChoice.h"
#include "engine/render/Texture.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace engine {
class Camera;
class RenderTarget;
}

namespace Drevikon::Vozerud::UI {

class MorbleRoster3DController final : public engine::Component {
public:
    static constexpr int AnchorCount = 12;
    static constexpr float FigureScale = 0.65f;
    static constexpr const char* CameraName = "Camera_MorbleRoster_3D";
    static constexpr const char* AnchorsName = "Anchors";
    static constexpr const char* LightsName = "Lights";
    // The picture: 256 pixels per column.
    static constexpr int TargetWidth = 768;
    static constexpr int TargetHeight = 1012;

    static MorbleRoster3DController* Instance();
    // The local position of anchor i under the anchors container.
    static glm::vec3 AnchorPosition(int index);

    void SetCameraEnabled(bool enabled);
    bool CameraEnabled() const;
    // Turns the camera off and lets the picture go; cell sprites are empty until it is made again.
    void ReleasePicture();
    void DisplayPage(const std::vector<Model::MorbleModelPtr>& page);
    void ClearVisuals();

    // The part of the picture around anchor i (none before the target exists).
    std::optional<engine::Sprite> CellSprite(int index) const;
    // What card i shows: the avatar's picture where an avatar stands at anchor i, else the cell.
    std::optional<engine::Sprite> CardSprite(int index) const;
    const std::shared_ptr<engine::RenderTarget>& Target() const { return _target; }
    // The figure roots of the page shown, one per anchor (null where none stands).
    std::array<engine::GameObject*, AnchorCount> FigureRoots() const;

protected:
    void awake() override;
    void onDestroy() override;

private:
    void EnsureAnchors();
    void PurgeStrayChildren();

    struct Visual {
        MorbleFigureChoice::Figure figure;
        int anchor = 0;
        void Dispose();
    };
    // Scene parts (made at wake):
    engine::Handle<engine::Camera> _camera;
    engine::Handle<engine::GameObject> _anchorsContainer;
    std::array<engine::Handle<engine::GameObject>, AnchorCount> _slotAnchors;
    // Not saved:
    std::shared_ptr<engine::RenderTarget> _target;
    std::vector<Visual> _currentVisuals;
    bool _isInstance = false;
};

}  // namespace Drevikon::Vozerud::UI
