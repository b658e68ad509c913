#pragma once
// The OpenGL 3.3 core backend: one shader, alpha blending, scissor clips, textures uploaded
// on first use and again whenever their version changes, render targets as framebuffer
// objects. Needs a current context on the calling thread; made by createGlRenderer.
// Render targets are drawn top row first so their texture samples like any Image; the
// window's framebuffer is drawn the usual GL way up and flipped when read back.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/IRenderer.h"

namespace engine {

class GlRenderTarget;

class GlRenderer final : public IRenderer {
public:
    explicit GlRenderer(const GlRendererOptions& options);
    ~GlRenderer() override;
    // False (logged) when the shader or buffers could not be made.
    bool initialise();

    const char* backendName() const override { return "gl"; }
    void beginFrame(int width, int height, Rgba8 clearColor) override;
    void continueFrame(int width, int height, std::vector<RectI> regions) override;
    void copyFrom(const RenderTarget& source) override;
    void submit(const DrawList& list) override;
    void endFrame() override;
    Image readPixels() override;
    std::shared_ptr<RenderTarget> createRenderTarget(int width, int height) override;
    void setRenderTarget(std::shared_ptr<RenderTarget> target) override;
    const std::shared_ptr<RenderTarget>& renderTarget() const override { return _target; }

    // Waits until the GPU has drawn everything submitted (benches, frame pacing).
    void finish();

    // Draw calls and uploads of the last finished frame (for the bench and tests).
    struct Stats {
        int drawCalls = 0;
        int textureUploads = 0;
        size_t uploadedPixels = 0;  // texels sent to the GPU
        size_t vertices = 0;
    };
    const Stats& lastFrameStats() const { return _lastStats; }
    size_t cachedTextures() const { return _textures.size(); }

    // For another GL pass sharing this context (the 3D renderer): a framebuffer, the colour
    // texture behind it (0 for the window's) and whether its rows are stored top row first
    // (render targets and the offscreen default) or the GL way up (the window).
    struct GlSurface {
        uint32_t framebuffer = 0;
        uint32_t colourTexture = 0;
        int width = 0;
        int height = 0;
        bool topRowFirst = true;
    };
    // A target made by a GL renderer; nothing for any other.
    static std::optional<GlSurface> surfaceOf(const RenderTarget& target);
    // Where the current frame draws; nothing outside a frame.
    std::optional<GlSurface> frameSurface() const;

private:
    struct CachedTexture {
        uint32_t name = 0;  // GL texture name
        uint32_t version = 0;
        int width = 0;
        int height = 0;
        bool external = false;  // a render target's texture, owned by the target
        std::weak_ptr<Texture> owner;
        std::weak_ptr<RenderTarget> target;  // set when external
    };
    uint32_t textureFor(const std::shared_ptr<Texture>& texture);
    // A material's program, compiled on first use; 0 (logged once) when it does not build.
    struct MaterialProgram {
        uint32_t program = 0;
        int screenUniform = -1;
        int textureUniform = -1;
    };
    const MaterialProgram& programFor(const std::string& shader);
    void useMaterial(const DrawMaterial* material, bool flipped);
    void bindTarget();
    // Binds and sizes the frame's target; false (logged) when there is none to draw into.
    bool openFrame(int width, int height);
    // Sets the scissor to a rect (top-left origin) of the frame.
    void scissorTo(const RectI& rect, bool flipped) const;
    void dropUnusedTextures();
    bool targetIsFlipped() const;
    GlRenderTarget* activeTarget() const;

    GlRendererOptions _options;
    uint32_t _program = 0;
    uint32_t _vao = 0;
    uint32_t _vbo = 0;
    uint32_t _ebo = 0;
    int _screenUniform = -1;
    int _textureUniform = -1;
    bool _inFrame = false;
    int _width = 0;
    int _height = 0;
    std::vector<RectI> _regions;  // a continued frame draws only here (none = everywhere)
    std::shared_ptr<RenderTarget> _target;
    std::shared_ptr<GlRenderTarget> _offscreenDefault;
    std::unordered_map<uint64_t, CachedTexture> _textures;
    std::unordered_map<std::string, MaterialProgram> _materialPrograms;
    Stats _stats;
    Stats _lastStats;
};

}  // namespace engine
