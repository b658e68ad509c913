#pragma once
// Draws one built creature into a render target as a portrait: its skinned renderers only
// (inactive ones too), through a fixed orthographic view set in the root's own frame, with the
// root turned to a heading while it draws and turned back afterwards, whatever happens. The
// picture spans 2 units across and 2 x height / width units up, centred on viewCenter, and
// keeps everything within 2 units in front of or behind it. The target is made or remade at
// the requested size; the background stays transparent.
//
// The view is drawn by a camera object of the avatar renderer's own, kept inactive so no
// frame draws it; Dispose lets it go.
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/scene/GameObject.h"

namespace engine {
class IRenderer;
class RenderTarget;
class Renderer3D;
class SkinnedMeshRenderer;
}  // namespace engine

namespace Halvane::MorbleMixer3D {

class MorbleCharacter3D;

struct MorbleAvatarRenderParams {
    int width = 128;
    int height = 128;
    float modelHeading = 180.f;               // yaw of the root while drawn, degrees
    glm::vec3 viewCenter{0.f, 0.75f, 0.f};    // in the root's frame
    glm::vec3 viewDirection{-1.f, -1.f, -1.f};  // in the root's frame
};

class MorbleAvatarRenderer {
public:
    // Throws std::invalid_argument("character") for none.
    explicit MorbleAvatarRenderer(MorbleCharacter3D* character);
    ~MorbleAvatarRenderer();
    MorbleAvatarRenderer(const MorbleAvatarRenderer&) = delete;
    MorbleAvatarRenderer& operator=(const MorbleAvatarRenderer&) = delete;

    // Draws now. A width or height of 0 or less throws std::invalid_argument ("Render width
    // cannot be zero!" / "Render height cannot be zero!") before anything is touched. False
    // (logged) when the character has no root or the renderer could not draw.
    bool Render(engine::Renderer3D& renderer3d, engine::IRenderer& renderer, std::shared_ptr<engine::RenderTarget>& target,
                const MorbleAvatarRenderParams& params = {});

    // Lets go of the camera and the collected renderers; a later Render collects again.
    void Dispose();

    // The renderers the last Render drew, in hierarchy order.
    const std::vector<engine::SkinnedMeshRenderer*>& Renderers() const { return _renderers; }

private:
    void Collect(engine::GameObject& root);

    MorbleCharacter3D* _character;
    std::vector<engine::SkinnedMeshRenderer*> _renderers;
    // Whether each of them still exists, and the root they were collected from: a rebuilt
    // character or a renderer destroyed since is collected again, never drawn from a stale pointer.
    std::vector<engine::Handle<engine::SkinnedMeshRenderer>> _alive;
    engine::Handle<engine::GameObject> _cachedRoot;
    engine::Handle<engine::GameObject> _camera;  // gone with its scene
};

}  // namespace Halvane::MorbleMixer3D
