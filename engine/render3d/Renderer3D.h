#pragma once
// The forward 3D pass. render(camera) draws every enabled renderer on an active object whose
// layer the camera sees into the camera's target, or into the frame the 2D renderer is drawing
// when the camera has none: cleared as the camera says, depth-tested, opaque queues first
// (nearest first where a surface tests and writes depth) and then the transparent ones back
// to front, and then the post passes that apply to the camera.
//
// Built over a GL renderer it draws with that renderer's context (which must be current);
// over any other renderer it still decides what would be drawn (collect, stats) so logic
// tests run without GL. Meshes are uploaded on first use and again when their revision
// changes; shaders compile on first use (ShaderLibrary). Skinned renderers skin on the GPU
// with up to maxBones() bones, and on the CPU beyond that.
//
// Render-target cameras can render at any time; a camera without a target renders only inside
// a frame of the 2D renderer (between beginFrame and endFrame), on top of what was submitted
// so far. Main thread only.
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/mesh/Material.h"
#include "engine/mesh/Mesh.h"
#include "engine/render/IRenderer.h"
#include "engine/render3d/Camera.h"
#include "engine/render3d/PostPass.h"
#include "engine/render3d/Renderer.h"

namespace engine {

class Gl3DBackend;

// One sub-mesh to draw, in draw order.
struct DrawItem {
    const Renderer* renderer = nullptr;
    std::shared_ptr<Mesh> mesh;
    size_t subMesh = 0;
    std::shared_ptr<Material> material;  // the default material stands in for a missing one
    int queue = 0;
    float viewDepth = 0.f;  // of the renderer's bounds centre, in front of the camera
    bool skinned = false;
};

class Renderer3D {
public:
    explicit Renderer3D(IRenderer& renderer);
    ~Renderer3D();
    Renderer3D(const Renderer3D&) = delete;
    Renderer3D& operator=(const Renderer3D&) = delete;

    // False when the camera could not draw (logged): no frame for a frame camera, a target of
    // another renderer. True on the logic-only backend.
    bool render(const Camera& camera);
    // Every enabled camera, lowest depth first; the number that drew.
    int renderAll();
    // Only the enabled cameras with a render target, or only those drawing into the frame.
    int renderTargets();
    int renderFrame();
    // Only these renderers, active or not and whatever their layer, as the camera sees them,
    // without post passes: a picture of one object (an avatar). The camera need not be enabled.
    bool renderOnly(const Camera& camera, const std::vector<const Renderer*>& renderers);

    // What render(camera) would draw, in order.
    std::vector<DrawItem> collect(const Camera& camera) const;

    void addPostPass(std::shared_ptr<PostPass> pass);
    bool removePostPass(const PostPass& pass);

    // Light every lit surface gets whatever the light.
    glm::vec3 ambientColor{0.35f, 0.35f, 0.4f};

    bool drawsWithGl() const { return _gl != nullptr; }
    // Bones a skinned renderer may have and still skin on the GPU.
    int maxBones() const;

    struct Stats {
        int drawCalls = 0;
        int renderers = 0;
        size_t triangles = 0;
        int meshUploads = 0;
        int textureUploads = 0;
        int cpuSkinned = 0;      // skinned renderers with more bones than the GPU path takes
        int maskDraws = 0;       // renderers drawn into post-pass masks
        int fullScreenDraws = 0;
        int culledDraws = 0;     // rigid sub-meshes left out, wholly outside the camera's view
    };
    // Of the last render call.
    const Stats& lastStats() const { return _stats; }
    size_t cachedMeshes() const;
    // Render targets whose depth and pass surfaces the GL backend keeps.
    size_t cachedTargetSurfaces() const;

private:
    std::unique_ptr<Gl3DBackend> _gl;
    std::vector<std::shared_ptr<PostPass>> _postPasses;
    Stats _stats;
};

}  // namespace engine
