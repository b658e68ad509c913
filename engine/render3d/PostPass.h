#pragma once
// The extension point after a camera's draw: a full-screen pass (an outline, a tint) that the
// 3D renderer runs for every camera it applies to, once the camera's opaque and transparent
// renderers are drawn. Passes run in the order they were added to the renderer.
//
// A pass draws through its context: drawMask puts chosen renderers into the mask texture, and
// drawFullScreen covers the camera's picture with a full-screen shader (ShaderKind::FullScreen)
// that samples the camera's colour, depth, normals and that mask (see ShaderLibrary).
#include <cstdint>
#include <functional>

namespace engine {

class Camera;
class Material;
class Renderer;

class PostPassContext {
public:
    virtual ~PostPassContext() = default;

    virtual const Camera& camera() const = 0;
    // The picture's size in pixels.
    virtual int width() const = 0;
    virtual int height() const = 0;

    // Draws every enabled renderer on an active object that `select` accepts into the mask
    // texture, all its sub-meshes with `material` (null: ShaderLibrary::defaultMaskMaterial).
    // The mask starts transparent for each pass; depthTested hides what the camera's own
    // picture has in front. Works with the renderers' skinning.
    virtual void drawMask(const std::function<bool(const Renderer&)>& select, const Material* material = nullptr,
                          bool depthTested = false) = 0;
    // The renderers on the layers of layerMask.
    void drawMaskOfLayers(uint32_t layerMask, const Material* material = nullptr, bool depthTested = false);

    // One full-screen triangle with the material's full-screen shader over the camera's picture,
    // blended as the shader says.
    virtual void drawFullScreen(const Material& material) = 0;
};

class PostPass {
public:
    virtual ~PostPass() = default;

    virtual bool appliesTo(const Camera& /*camera*/) const { return true; }
    // Whether the camera should also draw its normals texture for this pass.
    virtual bool wantsNormals() const { return false; }
    virtual void render(PostPassContext& context) = 0;
};

}  // namespace engine
