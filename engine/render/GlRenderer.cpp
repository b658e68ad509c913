/*
 * Draws lists of 2D triangles into the window, an offscreen default or a chosen render target. A
 * frame opens with beginFrame, which clears, or continueFrame, which keeps the old pixels and
 * limits drawing to regions; submit and copyFrom are ignored outside a frame, and endFrame closes
 * it and tidies the texture cache. initialise must succeed before the first frame, and the context
 * must be current for the destructors too. activeTarget decides which way up the rows run, and the
 * shader, scissor, copy and read-back all follow it.
 */
#include "engine/render/GlRenderer.h"

#include "engine/render/GlProgram.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/log/Log.h"

namespace engine {

namespace {
// Positions arrive in pixels from the top left. On a 600 pixel high frame y = 0 becomes -1, which
// is the first stored row of a render target; a y sign of -1 turns it into +1, the top of the
// window.
const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec3 uScreen;  // width, height, y sign (+1 top row first, -1 GL way up)
out vec2 vUv;
out vec4 vColor;
void main() {
    vec2 ndc = vec2(aPosition.x / uScreen.x * 2.0 - 1.0, (aPosition.y / uScreen.y * 2.0 - 1.0) * uScreen.z);
    gl_Position = vec4(ndc, 0.0, 1.0);
    vUv = aUv;
    vColor = aColor;
}
)";

const char* kFragmentShader = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = texture(uTexture, vUv) * vColor; }
)";

// The pixels a command's triangles can reach, a pixel wider all round than their corners (the
// vertex shader's rounding cannot take a fragment past that).
RectI reachOf(const DrawList& list, const DrawCommand& command) {
    // The end is clamped to the index array and added up as size_t, and indices past the vertices
    // are skipped, so a bad command shrinks the box instead of reading out of range.
    const auto& indices = list.indices();
    const auto& vertices = list.vertices();
    float left = 0, top = 0, right = 0, bottom = 0;
    bool any = false;
    const size_t end = std::min<size_t>(indices.size(), size_t{command.firstIndex} + command.indexCount);
    for (size_t i = command.firstIndex; i < end; ++i) {
        if (indices[i] >= vertices.size()) continue;
        const DrawVertex& v = vertices[indices[i]];
        // The first usable vertex seeds the box; starting from the zeros above would stretch it to
        // the origin.
        if (!any) {
            left = right = v.x;
            top = bottom = v.y;
            any = true;
            continue;
        }
        left = std::min(left, v.x);
        right = std::max(right, v.x);
        top = std::min(top, v.y);
        bottom = std::max(bottom, v.y);
    }
    // The comparisons are negated so that a NaN fails them too: a NaN in the first vertex survives
    // min and max and ends here as an empty rect.
    if (!any || !(right >= left) || !(bottom >= top)) return {};
    // Far outside the screen the ints would overflow; the clip to the frame follows anyway.
    constexpr float kFar = 1.0e8f;
    // Corners at x 10.2 and 20.5 give x0 = 9 and x1 = 22, so a width of 13.
    const int x0 = static_cast<int>(std::floor(std::max(left, -kFar))) - 1;
    const int y0 = static_cast<int>(std::floor(std::max(top, -kFar))) - 1;
    const int x1 = static_cast<int>(std::ceil(std::min(right, kFar))) + 1;
    const int y1 = static_cast<int>(std::ceil(std::min(bottom, kFar))) + 1;
    return {x0, y0, x1 - x0, y1 - y0};
}

bool contextIsCurrent() {
    // Without a current context glGetString answers null.
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return version != nullptr;
}
}  // namespace

// A framebuffer object with a colour texture. Nothing the 2D renderer draws tests depth, and the
// 3D pass draws a target's picture with a depth texture of its own, so none is made here.
class GlRenderTarget final : public RenderTarget {
public:
    // Allocates the texture without filling it, so its pixels are undefined until something is
    // drawn. It leaves framebuffer 0 bound, so code that makes a target during a frame has to bind
    // its own again.
    GlRenderTarget(int width, int height) : RenderTarget(Texture::createGpuOnly(width, height, "render-target")) {
        glGenTextures(1, &colour);
        glBindTexture(GL_TEXTURE_2D, colour);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // There is only level 0, and GL's default minifying filter expects mipmaps; without this
        // line the texture would be incomplete and could not be sampled.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
        complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    // The target owns both names. The renderer's texture cache holds the colour name only as
    // external and must not delete it.
    ~GlRenderTarget() override {
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteTextures(1, &colour);
    }
    GLuint framebuffer = 0;
    GLuint colour = 0;
    bool complete = false;
};

GlRenderer::GlRenderer(const GlRendererOptions& options) : _options(options) {}

// External textures are skipped because their targets delete them. The checks for 0 cover a
// renderer whose initialise failed before the names were made.
GlRenderer::~GlRenderer() {
    for (auto& [id, cached] : _textures) {
        if (!cached.external) glDeleteTextures(1, &cached.name);
    }
    _offscreenDefault.reset();
    _target.reset();
    if (_ebo) glDeleteBuffers(1, &_ebo);
    if (_vbo) glDeleteBuffers(1, &_vbo);
    if (_vao) glDeleteVertexArrays(1, &_vao);
    if (_program) glDeleteProgram(_program);
    for (auto& [name, built] : _materialPrograms)
        if (built.program) glDeleteProgram(built.program);
}

bool GlRenderer::initialise() {
    if (!contextIsCurrent()) {
        Log::error("[GlRenderer] No OpenGL context is current.");
        return false;
    }
    // epoxy gives the version as ten times the major plus the minor, so 3.3 is 33.
    if (epoxy_gl_version() < 33) {
        Log::error("[GlRenderer] OpenGL 3.3 is needed, the context has " + std::to_string(epoxy_gl_version()) + ".");
        return false;
    }
    const GlProgramBuild built = buildGlProgram(kVertexShader, kFragmentShader);
    if (built.program == 0) {
        Log::error(std::string("[GlRenderer] Shader does not ") + (built.compiled ? "link: " : "compile: ") + built.log);
        return false;
    }
    _program = built.program;
    _screenUniform = glGetUniformLocation(_program, "uScreen");
    _textureUniform = glGetUniformLocation(_program, "uTexture");

    glGenVertexArrays(1, &_vao);
    glGenBuffers(1, &_vbo);
    glGenBuffers(1, &_ebo);
    // The vertex array remembers the index buffer and the attribute layout, so submit only has to
    // bind it. It does not remember the GL_ARRAY_BUFFER binding, which submit makes again before
    // uploading.
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ebo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(DrawVertex), reinterpret_cast<void*>(offsetof(DrawVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(DrawVertex), reinterpret_cast<void*>(offsetof(DrawVertex, u)));
    glEnableVertexAttribArray(2);
    // GL_TRUE normalises the colour bytes, so 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(DrawVertex),
                          reinterpret_cast<void*>(offsetof(DrawVertex, color)));
    glBindVertexArray(0);
    return glGetError() == GL_NO_ERROR;
}

// A target set by the caller wins over the offscreen default, and null means the window's
// framebuffer. The cast relies on setRenderTarget having refused targets of any other class.
GlRenderTarget* GlRenderer::activeTarget() const {
    if (_target) return static_cast<GlRenderTarget*>(_target.get());
    return _offscreenDefault.get();
}

bool GlRenderer::targetIsFlipped() const { return activeTarget() == nullptr; }

void GlRenderer::bindTarget() {
    GlRenderTarget* target = activeTarget();
    glBindFramebuffer(GL_FRAMEBUFFER, target ? target->framebuffer : 0);
}

// Settles the frame's size and target before binding anything. On failure no new frame is opened,
// and the callers return without drawing. The size is kept after endFrame because readPixels needs
// it.
bool GlRenderer::openFrame(int width, int height) {
    if (_inFrame) Log::warning("[GlRenderer] A frame began before the last frame ended.");
    if (width <= 0 || height <= 0) {
        Log::error("[GlRenderer] Frame size must be positive.");
        return false;
    }
    if (_target) {
        // A target draws at its own size whatever the caller passed.
        width = _target->width();
        height = _target->height();
    } else if (_options.offscreenDefault &&
               (!_offscreenDefault || _offscreenDefault->width() != width || _offscreenDefault->height() != height)) {
        // Made again only when the size changes. This goes before bindTarget because the
        // constructor unbinds the framebuffer.
        _offscreenDefault = std::make_shared<GlRenderTarget>(width, height);
        if (!_offscreenDefault->complete) {
            Log::error("[GlRenderer] Offscreen framebuffer is incomplete.");
            _offscreenDefault.reset();
            return false;
        }
    }
    _width = width;
    _height = height;
    _inFrame = true;
    _stats = Stats{};
    bindTarget();
    glViewport(0, 0, width, height);
    // glClear obeys the scissor, so one left on by another pass would leave part of the frame
    // uncleared.
    glDisable(GL_SCISSOR_TEST);
    return true;
}

void GlRenderer::beginFrame(int width, int height, Rgba8 clearColor) {
    _regions.clear();
    if (!openFrame(width, height)) return;
    glClearColor(clearColor.r / 255.0f, clearColor.g / 255.0f, clearColor.b / 255.0f, clearColor.a / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

// Nothing is cleared here: pixels outside the regions stay as they were. An empty list means the
// whole frame.
void GlRenderer::continueFrame(int width, int height, std::vector<RectI> regions) {
    _regions.clear();
    if (!openFrame(width, height)) return;
    // Regions are cut to the frame: in a 100 by 100 frame, {90, 90, 20, 20} is kept as {90, 90,
    // 10, 10}. If none survive, the single empty rect added below keeps _regions from looking like
    // "everywhere", and each later intersection with it is empty.
    for (const RectI& region : regions) {
        const RectI inside = region.intersect({0, 0, _width, _height});
        if (!inside.empty()) _regions.push_back(inside);
    }
    // Regions that all fall outside leave nothing to draw, not everything.
    if (!regions.empty() && _regions.empty()) _regions.push_back({0, 0, 0, 0});
}

// GL counts scissor rows from the first stored row, which in the window is the bottom one. In a
// 600 pixel high window a rect with y 10 and height 20 has its bottom at 30, so its scissor starts
// at 570.
void GlRenderer::scissorTo(const RectI& rect, bool flipped) const {
    glEnable(GL_SCISSOR_TEST);
    glScissor(rect.x, flipped ? _height - rect.bottom() : rect.y, rect.width, rect.height);
}

// Copies pixels one to one, without scaling or blending, from the area source and frame share, and
// in a continued frame only within its regions.
void GlRenderer::copyFrom(const RenderTarget& source) {
    if (!_inFrame) {
        Log::warning("[GlRenderer] copyFrom outside a frame is ignored.");
        return;
    }
    const auto* from = dynamic_cast<const GlRenderTarget*>(&source);
    if (!from) {
        Log::error("[GlRenderer] Cannot copy from a target of another renderer.");
        return;
    }
    // A framebuffer cannot be blitted onto the same pixels of itself with a defined result, and
    // there would be nothing to change anyway.
    if (from == activeTarget()) return;
    const bool flipped = targetIsFlipped();
    const RectI whole{0, 0, std::min(_width, from->width()), std::min(_height, from->height())};
    const std::vector<RectI> everywhere{whole};
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from->framebuffer);
    GlRenderTarget* to = activeTarget();
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to ? to->framebuffer : 0);
    // Blits are cut by the scissor as well, so one left on would crop the copy.
    glDisable(GL_SCISSOR_TEST);
    for (const RectI& region : _regions.empty() ? everywhere : _regions) {
        const RectI r = region.intersect(whole);
        if (r.empty()) continue;
        // The source keeps its rows top first; the window's are the GL way up.
        const int y0 = flipped ? _height - r.y : r.y;
        const int y1 = flipped ? _height - r.bottom() : r.bottom();
        // For the window the y range runs backwards, which makes the blit mirror the rows: at
        // height 600, rows 10 to 30 of the source go to 590 down to 570.
        glBlitFramebuffer(r.x, r.y, r.right(), r.bottom(), r.x, y0, r.right(), y1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    // Reading and drawing were bound to different framebuffers above; this joins them on the
    // frame's target again.
    bindTarget();
}

// Uploads the whole list once, then issues at least one draw for each command that is visible, in
// list order, since blending depends on it. A command that crosses several regions is drawn once
// in each.
void GlRenderer::submit(const DrawList& list) {
    if (!_inFrame) {
        Log::warning("[GlRenderer] submit outside a frame is ignored.");
        return;
    }
    if (list.empty()) return;
    // State is set per submit: a 3D pass between two submits may have changed it.
    bindTarget();
    glViewport(0, 0, _width, _height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has factors of its own so that coverage adds up properly: alpha 0.5 over an opaque
    // pixel gives 0.5 + 1 * 0.5 = 1. With the colour factors it would be 0.25 + 0.5 = 0.75,
    // leaving a hole in a render target.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(_program);
    const bool flipped = targetIsFlipped();
    glUniform3f(_screenUniform, static_cast<float>(_width), static_cast<float>(_height), flipped ? -1.0f : 1.0f);
    glUniform1i(_textureUniform, 0);
    glActiveTexture(GL_TEXTURE0);

    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices().size() * sizeof(DrawVertex)),
                 list.vertices().data(), GL_STREAM_DRAW);
    // This fills the index buffer recorded in the vertex array, so the array has to be bound
    // first.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.indices().size() * sizeof(uint32_t)),
                 list.indices().data(), GL_STREAM_DRAW);

    // True while a material's state is in force. Runs of plain commands then skip useMaterial, and
    // the first plain command after a material still restores the default program and blending.
    bool materialBound = false;
    const RectI frame{0, 0, _width, _height};
    const std::vector<RectI> everywhere{frame};
    const std::vector<RectI>& regions = _regions.empty() ? everywhere : _regions;
    for (const DrawCommand& command : list.commands()) {
        if (command.indexCount == 0) continue;
        RectI clip = command.clipped ? command.clip.intersect(frame) : frame;
        // Drawn in part, a command is drawn only into the regions its triangles reach: every
        // draw call with a new texture or scissor costs the software driver a block of memory
        // and work until the frame is drawn, whether or not a pixel lands.
        if (!_regions.empty() && !clip.empty()) clip = clip.intersect(reachOf(list, command));
        if (clip.empty()) continue;
        // Program, blending and texture are set at the first region the command touches and hold
        // for the rest; a command that touches none costs no state change or upload.
        bool stateSet = false;
        for (const RectI& region : regions) {
            const RectI cut = clip.intersect(region);
            if (cut.empty()) continue;
            if (cut == frame) glDisable(GL_SCISSOR_TEST);
            else scissorTo(cut, flipped);
            if (!stateSet) {
                stateSet = true;
                if (command.material || materialBound) {
                    useMaterial(command.material.get(), flipped);
                    materialBound = command.material != nullptr;
                }
                glActiveTexture(GL_TEXTURE0);
                glBindTexture(GL_TEXTURE_2D, textureFor(command.texture ? command.texture : Texture::white()));
            }
            // With an index buffer bound, the last argument is a byte offset into it: firstIndex 6
            // gives 24.
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(command.indexCount), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(static_cast<uintptr_t>(command.firstIndex) * sizeof(uint32_t)));
            ++_stats.drawCalls;
        }
    }
    _stats.vertices += list.vertices().size();
    if (materialBound) useMaterial(nullptr, flipped);
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
}

// The entry is added before the build and stays when the build fails, with program 0. A missing or
// broken shader is therefore looked up and logged once, not at every draw.
const GlRenderer::MaterialProgram& GlRenderer::programFor(const std::string& shader) {
    auto [it, inserted] = _materialPrograms.try_emplace(shader);
    if (!inserted) return it->second;
    const std::string* source = DrawShaders::find(shader);
    if (!source) {
        Log::error("[GlRenderer] No 2D shader named " + shader + "; its geometry draws with the default shader.");
        return it->second;
    }
    // Materials supply only the fragment stage; its inputs have to match vUv and vColor from the
    // shared vertex shader or the link fails.
    const GlProgramBuild built = buildGlProgram(kVertexShader, *source);
    if (built.program == 0) {
        Log::error("[GlRenderer] 2D shader " + shader + (built.compiled ? " does not link: " : " does not compile: ") +
                   built.log);
        return it->second;
    }
    it->second.program = built.program;
    it->second.screenUniform = glGetUniformLocation(built.program, "uScreen");
    it->second.textureUniform = glGetUniformLocation(built.program, "uTexture");
    return it->second;
}

// Puts the whole draw state in place for a material, or back to the default for null. A material
// whose shader is unnamed or did not build still gets its blend mode, but uses the default program
// and none of its own textures or floats.
void GlRenderer::useMaterial(const DrawMaterial* material, bool flipped) {
    const MaterialProgram* built = material && !material->shader.empty() ? &programFor(material->shader) : nullptr;
    const bool own = built && built->program != 0;
    const uint32_t program = own ? built->program : _program;
    glUseProgram(program);
    glUniform3f(own ? built->screenUniform : _screenUniform, static_cast<float>(_width), static_cast<float>(_height),
                flipped ? -1.0f : 1.0f);
    glUniform1i(own ? built->textureUniform : _textureUniform, 0);
    // For an opaque source of 0.5, Additive over 0.3 gives 0.8, Multiply over 0.8 gives 0.4, and
    // Screen over 0.5 gives 0.5 + 0.5 * 0.5 = 0.75. All four modes treat alpha alike.
    switch (material ? material->blend : DrawBlend::Normal) {
        case DrawBlend::Additive: glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ONE, GL_ONE_MINUS_SRC_ALPHA); break;
        case DrawBlend::Multiply:
            glBlendFuncSeparate(GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case DrawBlend::Screen: glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_COLOR, GL_ONE, GL_ONE_MINUS_SRC_ALPHA); break;
        case DrawBlend::Normal:
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
    }
    if (!own) return;
    // Unit 0 is the command's texture; the material's samplers take units 1 and up.
    int unit = 1;
    for (const auto& [sampler, texture] : material->textures) {
        const GLint location = glGetUniformLocation(program, sampler.c_str());
        // The location is negative when the shader has no such active uniform; the sampler is
        // skipped and takes up no unit.
        if (location < 0) continue;
        // The unit is chosen before textureFor runs, because an upload there binds to whichever
        // unit is active and could disturb another sampler's texture.
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        glBindTexture(GL_TEXTURE_2D, textureFor(texture ? texture : Texture::white()));
        glUniform1i(location, unit);
        ++unit;
    }
    for (const auto& [name, value] : material->floats) {
        const GLint location = glGetUniformLocation(program, name.c_str());
        if (location >= 0) glUniform1f(location, value);
    }
    // submit and textureFor work on the active unit, so it goes back to the command's own.
    glActiveTexture(GL_TEXTURE0);
}

// glFlush hands the work to the driver without waiting for it. The counters are copied to
// _lastStats here, so lastFrameStats keeps describing a finished frame while the next one counts.
void GlRenderer::endFrame() {
    if (!_inFrame) {
        Log::warning("[GlRenderer] endFrame without beginFrame.");
        return;
    }
    _inFrame = false;
    _regions.clear();
    glFlush();
    _lastStats = _stats;
    dropUnusedTextures();
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR) Log::warning("[GlRenderer] OpenGL error " + std::to_string(error) + " during the frame.");
}

void GlRenderer::finish() { glFinish(); }

// Reads the target that is active now at the size of the last opened frame, so it works after
// endFrame but has to come before the render target is changed.
Image GlRenderer::readPixels() {
    if (_width <= 0 || _height <= 0) {
        Log::warning("[GlRenderer] No frame to read.");
        return {};
    }
    Image image(_width, _height);
    bindTarget();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, _width, _height, GL_RGBA, GL_UNSIGNED_BYTE, image.data());
    // GL returns the window's bottom row first; targets already store the top row first and need
    // no turning.
    if (targetIsFlipped()) image.flipVertically();
    if (glGetError() != GL_NO_ERROR) {
        Log::error("[GlRenderer] Cannot read the frame's pixels.");
        return {};
    }
    return image;
}

std::shared_ptr<RenderTarget> GlRenderer::createRenderTarget(int width, int height) {
    if (width <= 0 || height <= 0) {
        Log::error("[GlRenderer] Render target size must be positive.");
        return nullptr;
    }
    auto target = std::make_shared<GlRenderTarget>(width, height);
    // Making the target unbound the framebuffer; this puts the active one back, so a target can be
    // made in the middle of a frame.
    bindTarget();
    if (!target->complete) {
        Log::error("[GlRenderer] Render target framebuffer is incomplete.");
        return nullptr;
    }
    // Registers the colour texture under its texture's id, so textureFor finds it there and never
    // looks for pixels to upload. Both references are weak, so the cache does not keep a dropped
    // target alive.
    CachedTexture cached;
    cached.name = target->colour;
    cached.version = target->texture()->version();
    cached.width = width;
    cached.height = height;
    cached.external = true;
    cached.owner = target->texture();
    cached.target = target;
    _textures[target->texture()->id()] = cached;
    return target;
}

// Null goes back to the default. Call it between frames: activeTarget changes at once, but the
// frame's size is only taken from the target when the next frame opens.
void GlRenderer::setRenderTarget(std::shared_ptr<RenderTarget> target) {
    if (target && dynamic_cast<GlRenderTarget*>(target.get()) == nullptr) {
        Log::error("[GlRenderer] Render target was made by another renderer.");
        return;
    }
    _target = std::move(target);
}

// Returns a GL name, uploading first if the cached copy is out of date. The texture is bound here
// only when it uploads, so callers bind the result themselves.
uint32_t GlRenderer::textureFor(const std::shared_ptr<Texture>& texture) {
    auto [it, inserted] = _textures.try_emplace(texture->id());
    CachedTexture& cached = it->second;
    if (cached.external && !cached.target.expired()) return cached.name;
    const Image& image = texture->image();
    if (cached.external || texture->gpuOnly() || image.empty()) {
        // A target that is gone or was made by another renderer, or no pixels: draw white
        // (tinted by the vertex colour) rather than a stale or deleted texture.
        if (inserted) cached.owner = texture;
        // The owner recorded for a new entry keeps dropUnusedTextures from erasing it while the
        // texture lives. The name is zeroed so that it is neither bound nor deleted again. The
        // call below ends only because the white texture has pixels of its own.
        if (cached.external) cached.name = 0;  // the target deleted it
        cached.external = false;
        return textureFor(Texture::white());
    }
    if (!inserted && cached.version == texture->version()) return cached.name;
    if (cached.name == 0) glGenTextures(1, &cached.name);
    glBindTexture(GL_TEXTURE_2D, cached.name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // An unchanged size means the storage can be kept and only a part replaced; a new or resized
    // texture takes the full upload below.
    if (!inserted && cached.width == image.width() && cached.height == image.height()) {
        // Only what changed since the version the GPU holds (a glyph, an icon slot).
        const RectI changed = texture->changedSince(cached.version);
        if (!changed.empty()) {
            // The row length lets GL step over the rest of each image row. With a width of 256 and
            // a change at x 10, y 2, reading starts at byte (2 * 256 + 10) * 4 = 2088.
            glPixelStorei(GL_UNPACK_ROW_LENGTH, image.width());
            const uint8_t* first = image.data() + (static_cast<size_t>(changed.y) * image.width() + changed.x) * 4;
            glTexSubImage2D(GL_TEXTURE_2D, 0, changed.x, changed.y, changed.width, changed.height, GL_RGBA,
                            GL_UNSIGNED_BYTE, first);
            // Back to 0, or the next full upload would read its rows with this image's width.
            glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
            _stats.uploadedPixels += static_cast<size_t>(changed.width) * static_cast<size_t>(changed.height);
        }
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width(), image.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     image.data());
        _stats.uploadedPixels += static_cast<size_t>(image.width()) * static_cast<size_t>(image.height());
    }
    const GLint filter = texture->filter() == TextureFilter::Nearest ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    cached.version = texture->version();
    cached.width = image.width();
    cached.height = image.height();
    cached.owner = texture;
    ++_stats.textureUploads;
    return cached.name;
}

// Erases entries whose texture or target has gone. The GL name is deleted only if the renderer
// made it; a target has already deleted its own.
void GlRenderer::dropUnusedTextures() {
    for (auto it = _textures.begin(); it != _textures.end();) {
        const bool targetGone = it->second.external && it->second.target.expired();
        if (it->second.owner.expired() || targetGone) {
            if (!it->second.external && it->second.name != 0) glDeleteTextures(1, &it->second.name);
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
}

std::optional<GlRenderer::GlSurface> GlRenderer::surfaceOf(const RenderTarget& target) {
    const auto* gl = dynamic_cast<const GlRenderTarget*>(&target);
    if (!gl) return std::nullopt;
    return GlSurface{gl->framebuffer, gl->colour, gl->width(), gl->height(), true};
}

// Gives the other pass the surface submit is drawing to. The window has no colour texture to
// sample, so its name is 0, as is its framebuffer.
std::optional<GlRenderer::GlSurface> GlRenderer::frameSurface() const {
    if (!_inFrame) return std::nullopt;
    if (const GlRenderTarget* target = activeTarget())
        return GlSurface{target->framebuffer, target->colour, _width, _height, true};
    return GlSurface{0, 0, _width, _height, false};
}

namespace {
// The software renderer builds the code of a framebuffer copy that turns the picture upside
// down on its first use and keeps it with the context (never on disk); the 3D passes copy
// their colour into a window's framebuffer, upside down, every frame. Built here, beside the
// start, the first frame with the world does not wait for it. Offscreen every copy keeps its
// rows and needs no code: nothing to build.
void warmUpColourCopy() {
    // Sides that are not powers of two, as the screen's are: the copy's code depends on it.
    constexpr int kWidth = 6, kHeight = 10;
    const GlRenderTarget from(kWidth, kHeight), to(kWidth, kHeight);
    if (!from.complete || !to.complete) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from.framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to.framebuffer);
    // One copy with the rows kept and one with the destination running from 10 to 0, the same
    // mirrored form copyFrom uses for the window.
    glBlitFramebuffer(0, 0, kWidth, kHeight, 0, 0, kWidth, kHeight, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBlitFramebuffer(0, 0, kWidth, kHeight, 0, kHeight, kWidth, 0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // Waits for both copies, so their cost falls here and not in the first frame.
    glFinish();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}
}  // namespace

// Returns null when initialise fails, after it has logged why. With a warm-up size it draws one
// white rect through the ordinary frame path and waits, so the first upload and draw happen before
// the caller's first frame. That frame clears the default target to transparent black.
std::unique_ptr<IRenderer> createGlRenderer(const GlRendererOptions& options) {
    auto renderer = std::make_unique<GlRenderer>(options);
    if (!renderer->initialise()) return nullptr;
    if (options.warmUpWidth > 0 && options.warmUpHeight > 0) {
        renderer->beginFrame(options.warmUpWidth, options.warmUpHeight, {0, 0, 0, 0});
        DrawList list;
        list.addRect({0, 0, 1, 1}, {255, 255, 255, 255});
        renderer->submit(list);
        renderer->endFrame();
        renderer->finish();
        if (!options.offscreenDefault) warmUpColourCopy();
    }
    return renderer;
}

}  // namespace engine
