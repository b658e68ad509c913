#pragma once
// The GL side of Renderer3D (not for use on its own): programs compiled from the shader
// library, meshes and textures uploaded and cached, one set of framebuffers per surface a
// camera draws into. Every surface is stored top row first, like the 2D renderer's targets,
// so the projection is flipped vertically and front faces wind clockwise in it.
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/GlRenderer.h"
#include "engine/render3d/Renderer3D.h"
#include "engine/render3d/ShaderLibrary.h"

namespace engine {

class SkinnedMeshRenderer;

struct SceneLighting {
    glm::vec3 directionToLight{0.f, 0.f, 1.f};
    glm::vec3 lightColor{0.f};
    glm::vec3 ambientColor{0.f};
};

// The draw items of one renderer (every sub-mesh), as collect makes them.
void appendDrawItems(const Renderer& renderer, const glm::mat4& view, std::vector<DrawItem>& out);

class Gl3DBackend {
public:
    // Null (logged) when no usable GL 3.3 context is current.
    static std::unique_ptr<Gl3DBackend> create(GlRenderer& renderer);
    ~Gl3DBackend();
    Gl3DBackend(const Gl3DBackend&) = delete;
    Gl3DBackend& operator=(const Gl3DBackend&) = delete;

    bool render(const Camera& camera, const std::vector<DrawItem>& items, const SceneLighting& lighting,
                const std::vector<PostPass*>& passes, Renderer3D::Stats& stats);

    int maxBones() const { return _maxBones; }
    size_t cachedMeshes() const { return _meshes.size(); }
    size_t cachedTargetSurfaces() const { return _targetSurfaces.size(); }

private:
    class PassContext;
    friend class PassContext;

    struct Program {
        struct Property {
            std::string name;
            uint32_t type = 0;
            int location = -1;
            glm::vec4 fallback{0.f};
            int unit = -1;
        };
        enum class SurfaceSampler { Colour, Depth, Normals, Mask };
        uint32_t id = 0;
        bool ok = false;
        uint64_t version = 0;
        ShaderKind kind = ShaderKind::Mesh;
        int renderQueue = 0;
        BlendMode blend = BlendMode::Opaque;
        CullMode cull = CullMode::Back;
        bool depthWrite = true;
        bool depthTest = true;
        int model = -1, normalMatrix = -1, view = -1, projection = -1, inverseProjection = -1;
        int bones = -1, boneCount = -1;
        int lightDirection = -1, lightColor = -1, ambientColor = -1;
        int cameraPosition = -1, cameraForward = -1, orthographic = -1;
        int screenSize = -1, cameraParams = -1;
        std::vector<Property> properties;
        std::vector<std::pair<SurfaceSampler, int>> surfaceSamplers;  // sampler and its unit
        bool readsColour = false;
    };

    struct GpuMesh {
        std::weak_ptr<Mesh> owner;
        uint64_t revision = 0;
        bool uploaded = false;
        bool valid = false;
        bool hasSkin = false;
        uint32_t vao = 0, vbo = 0, extraVbo = 0, skinVbo = 0, ebo = 0;
        uint32_t indexType = 0;
        std::vector<std::pair<size_t, size_t>> ranges;  // byte offset and index count per sub-mesh
        glm::vec3 lowest{0.f}, highest{0.f};            // the box round the uploaded positions
    };

    struct GpuTexture {
        std::weak_ptr<Texture> owner;
        uint32_t name = 0;
        uint32_t version = 0;
    };

    struct Surface {
        std::weak_ptr<RenderTarget> target;  // unset for the frame's surface
        int width = 0, height = 0;
        uint32_t colour = 0;
        bool ownsColour = false;
        uint32_t depth = 0;
        uint32_t mainFbo = 0, postFbo = 0;
        uint32_t normals = 0, normalsFbo = 0;
        uint32_t mainNormalsFbo = 0;  // colour, normals and depth together
        uint32_t mask = 0, maskFbo = 0;
        uint32_t copy = 0, copyFbo = 0;
        bool normalsDrawn = false;
        bool maskDrawn = false;
    };

    // The camera-wide part of a draw.
    struct View {
        const Camera* camera = nullptr;
        glm::mat4 view{1.f};
        glm::mat4 projection{1.f};         // as the camera gives it
        glm::mat4 surfaceProjection{1.f};  // flipped for top-row-first storage
        SceneLighting lighting;
        Surface* surface = nullptr;
        // The part of the picture that can show, in the surface projection's clip space
        // (x from, x to, y from, y to; -1 to 1 for the whole picture): a camera seen only in
        // part of the frame leaves out what lies wholly beside that part.
        glm::vec4 shownClip{-1.f, 1.f, -1.f, 1.f};
    };

    explicit Gl3DBackend(GlRenderer& renderer);
    bool initialise();

    Program* program(const std::string& name, uint64_t version, const ShaderSource& source, bool skinned);
    bool link(Program& program, const ShaderSource& source, bool skinned, const std::string& name);
    GpuMesh* gpuMesh(const std::shared_ptr<Mesh>& mesh, Renderer3D::Stats& stats);
    bool upload(GpuMesh& gpu, const Mesh& mesh);
    uint32_t textureName(const std::shared_ptr<Texture>& texture, Renderer3D::Stats& stats);

    Surface* targetSurface(const std::shared_ptr<RenderTarget>& target, const GlRenderer::GlSurface& gl);
    Surface* frameSurface(int width, int height);
    bool buildSurface(Surface& surface);
    void ensureNormals(Surface& surface);
    void ensureMask(Surface& surface);
    void ensureCopy(Surface& surface);
    void destroySurface(Surface& surface);
    void dropUnused();

    // Draws one item; `override` replaces the item's material (masks, normals), and
    // maskDepthTested says how a mask is depth-tested (null: the shader's own state).
    void drawItem(const DrawItem& item, const Material* override, const View& view, Renderer3D::Stats& stats,
                  const bool* maskDepthTested = nullptr);
    // Whether a rigid mesh, placed by `model`, lies wholly outside the camera's view.
    static bool outsideView(const GpuMesh& gpu, const glm::mat4& model, const View& view);
    // Whether the item's own draw can write the normals texture as well (cached per shader version).
    bool writesNormalsInMainPass(const DrawItem& item);
    void drawNormals(const std::vector<DrawItem>& items, View& view, Renderer3D::Stats& stats);
    void drawMask(const std::function<bool(const Renderer&)>& select, const Material* material, bool depthTested,
                  View& view, Renderer3D::Stats& stats);
    void drawFullScreen(const Material& material, View& view, Renderer3D::Stats& stats);
    void setMaterialUniforms(const Program& program, const Material& material, Renderer3D::Stats& stats);
    const std::vector<glm::mat4>& skinOf(const SkinnedMeshRenderer& renderer);
    std::shared_ptr<Mesh> bakedOf(const SkinnedMeshRenderer& renderer);
    void applyState(const Program& program, bool mirrored, const bool* maskDepthTested);
    void logOnce(const std::string& key, const std::string& text, bool error = false);

    GlRenderer& _renderer;
    int _maxBones = 0;
    uint32_t _emptyVao = 0;
    uint32_t _clearTexture = 0;  // 1x1 transparent black: a mask or normals texture not drawn
    std::map<std::string, Program> _programs;
    std::unordered_map<const Mesh*, GpuMesh> _meshes;
    std::unordered_map<uint64_t, GpuTexture> _textures;
    std::unordered_map<uint64_t, Surface> _targetSurfaces;  // by the target texture's id
    Surface _frameSurface;
    std::set<std::string> _logged;
    std::unordered_map<uint64_t, bool> _normalsInMainPass;  // by shader version
    // Per render call:
    std::unordered_map<const SkinnedMeshRenderer*, std::vector<glm::mat4>> _skins;
    std::unordered_map<const SkinnedMeshRenderer*, std::shared_ptr<Mesh>> _baked;
    std::set<const SkinnedMeshRenderer*> _bakedThisRender;
};

}  // namespace engine
