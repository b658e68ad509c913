#pragma once
// A view into the 3D scene. It draws the renderers whose layer is in its culling mask into
// its target (or, without one, into the frame being drawn), after clearing as its flags say.
// Cameras draw in ascending depth(), so a later camera draws over an earlier one.
//
// Orientation follows OpenGL and glTF: a camera looks along its transform's -z, with +x to
// the right of the picture and +y up. lookAt() turns it toward a point.
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <vector>

#include "engine/render/Rect.h"
#include "engine/render/RenderTarget.h"
#include "engine/scene/Component.h"

namespace engine {

enum class CameraProjection { Perspective, Orthographic };
// SolidColor clears colour and depth, DepthOnly keeps what was drawn before and clears depth,
// Nothing keeps both.
enum class CameraClearFlags { SolidColor, DepthOnly, Nothing };

struct Ray {
    glm::vec3 origin{0.f};
    glm::vec3 direction{0.f, 0.f, -1.f};  // unit length
};

class Camera final : public Component {
public:
    static constexpr uint32_t EverythingMask = 0xFFFFFFFFu;
    static constexpr uint32_t layerBit(int layer) { return layer >= 0 && layer < 32 ? 1u << layer : 0u; }

    ~Camera() override;

    CameraProjection projection = CameraProjection::Perspective;
    float fieldOfView = 60.f;      // vertical, degrees (perspective)
    float orthographicSize = 5.f;  // half the view's height in world units (orthographic)
    float nearClip = 0.1f;
    float farClip = 1000.f;
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    glm::vec4 backgroundColor{0.f, 0.f, 0.f, 1.f};
    uint32_t cullingMask = EverythingMask;
    float depth = 0.f;
    // Null: the frame being drawn.
    std::shared_ptr<RenderTarget> targetTexture;
    // The part of the frame where the picture can be seen (pixels from the top left; unset:
    // all of it). A camera drawing into the frame draws only there: what covers the rest
    // (an opaque sheet) is not drawn under. Render-target cameras ignore it.
    std::optional<RectI> visibleRect;
    // A camera that shows an asset on its own (a tool's preview), not the game's world:
    // passes meant for the world's look leave it alone.
    bool preview = false;

    bool sees(int layer) const { return (cullingMask & layerBit(layer)) != 0; }

    // Turns the camera to look at a world point (nothing when the point is where it stands).
    void lookAt(const glm::vec3& target, const glm::vec3& worldUp = {0.f, 1.f, 0.f});

    // World to the camera's view space (the camera at the origin looking down -z).
    glm::mat4 viewMatrix() const;
    // View space to clip space for a picture of that width over height.
    glm::mat4 projectionMatrix(float aspect) const;

    // Viewport points run from (0, 0) at the picture's top left to (1, 1) at its bottom right;
    // z of the result is the distance in front of the camera (negative behind it).
    glm::vec3 worldToViewportPoint(const glm::vec3& world, float aspect) const;
    // The ray from the camera through a viewport point.
    Ray viewportPointToRay(const glm::vec2& viewport, float aspect) const;

    // Enabled cameras on active objects, lowest depth first (equal depths in enable order).
    static std::vector<Camera*> allByDepth();

protected:
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    void unlist();
    bool _listed = false;
};

}  // namespace engine
