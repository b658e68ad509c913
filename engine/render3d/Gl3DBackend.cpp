// Gl3DBackend's set-up and a camera's draw from start to end. Its other jobs have files of
// their own: Gl3DBackendPrograms, Gl3DBackendMeshes, Gl3DBackendSurfaces, Gl3DBackendDraws.
#include "engine/render3d/Gl3DBackend.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <optional>

#include "engine/log/Log.h"
#include "engine/render3d/Camera.h"
#include "engine/render3d/GlSurfaceObjects.h"
#include "engine/scene/GameObject.h"

namespace engine {

using gl3d::blitColour;
using gl3d::makeTexture;

namespace {

constexpr int kMaxBonesWanted = 128;

}  // namespace

// ---- the context a post pass draws through ------------------------------------------------

class Gl3DBackend::PassContext final : public PostPassContext {
public:
    PassContext(Gl3DBackend& backend, View& view, Renderer3D::Stats& stats)
        : _backend(backend), _view(view), _stats(stats) {}
    const Camera& camera() const override { return *_view.camera; }
    int width() const override { return _view.surface->width; }
    int height() const override { return _view.surface->height; }
    void drawMask(const std::function<bool(const Renderer&)>& select, const Material* material,
                  bool depthTested) override {
        _backend.drawMask(select, material, depthTested, _view, _stats);
    }
    void drawFullScreen(const Material& material) override { _backend.drawFullScreen(material, _view, _stats); }

private:
    Gl3DBackend& _backend;
    View& _view;
    Renderer3D::Stats& _stats;
};

// ---- set-up --------------------------------------------------------------------------------

Gl3DBackend::Gl3DBackend(GlRenderer& renderer) : _renderer(renderer) {}

std::unique_ptr<Gl3DBackend> Gl3DBackend::create(GlRenderer& renderer) {
    std::unique_ptr<Gl3DBackend> backend(new Gl3DBackend(renderer));
    if (!backend->initialise()) return nullptr;
    return backend;
}

bool Gl3DBackend::initialise() {
    if (glGetString(GL_VERSION) == nullptr || epoxy_gl_version() < 33) {
        Log::error("[Renderer3D] No OpenGL 3.3 context is current.");
        return false;
    }
    GLint components = 0;
    glGetIntegerv(GL_MAX_VERTEX_UNIFORM_COMPONENTS, &components);
    // Room for the other vertex uniforms (matrices, counts) besides the bone array.
    _maxBones = std::clamp((components - 64) / 16, 0, kMaxBonesWanted);
    glGenVertexArrays(1, &_emptyVao);
    const uint8_t clear[4] = {0, 0, 0, 0};
    _clearTexture = makeTexture(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 1, 1, clear, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    return glGetError() == GL_NO_ERROR;
}

Gl3DBackend::~Gl3DBackend() {
    for (auto& [key, program] : _programs)
        if (program.id) glDeleteProgram(program.id);
    for (auto& [key, mesh] : _meshes) {
        glDeleteVertexArrays(1, &mesh.vao);
        GLuint buffers[] = {mesh.vbo, mesh.extraVbo, mesh.skinVbo, mesh.ebo};
        glDeleteBuffers(4, buffers);
    }
    for (auto& [key, texture] : _textures) glDeleteTextures(1, &texture.name);
    for (auto& [key, surface] : _targetSurfaces) destroySurface(surface);
    destroySurface(_frameSurface);
    glDeleteTextures(1, &_clearTexture);
    glDeleteVertexArrays(1, &_emptyVao);
}

void Gl3DBackend::logOnce(const std::string& key, const std::string& text, bool error) {
    if (!_logged.insert(key).second) return;
    if (error) Log::error(text);
    else Log::warning(text);
}

bool Gl3DBackend::render(const Camera& camera, const std::vector<DrawItem>& items, const SceneLighting& lighting,
                         const std::vector<PostPass*>& passes, Renderer3D::Stats& stats) {
    GLint previousFramebuffer = 0;
    GLint previousViewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previousFramebuffer);
    glGetIntegerv(GL_VIEWPORT, previousViewport);

    Surface* surface = nullptr;
    std::optional<GlRenderer::GlSurface> frame;
    const std::string cameraName = camera.gameObject().name();
    if (camera.targetTexture) {
        const auto gl = GlRenderer::surfaceOf(*camera.targetTexture);
        if (!gl) {
            logOnce("target:" + cameraName,
                    "[Renderer3D] Camera '" + cameraName + "' has a render target of another renderer.", true);
            return false;
        }
        surface = targetSurface(camera.targetTexture, *gl);
    } else {
        frame = _renderer.frameSurface();
        if (!frame) {
            Log::warning("[Renderer3D] Camera '" + cameraName +
                         "' has no render target and no frame is being drawn; nothing was rendered.");
            return false;
        }
        // A camera that sees no layer (the world behind a screen that covers it) draws
        // nothing a pass could work on: only its clear shows, made straight into the frame.
        if (camera.cullingMask == 0 && items.empty()) {
            if (camera.clearFlags == CameraClearFlags::SolidColor) {
                glBindFramebuffer(GL_FRAMEBUFFER, frame->framebuffer);
                glViewport(0, 0, frame->width, frame->height);
                glDisable(GL_SCISSOR_TEST);
                glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
                const glm::vec4& c = camera.backgroundColor;
                glClearColor(c.r, c.g, c.b, c.a);
                glClear(GL_COLOR_BUFFER_BIT);
                glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFramebuffer));
                glViewport(previousViewport[0], previousViewport[1], previousViewport[2], previousViewport[3]);
            }
            // The surfaces of pictures no longer shown (a tab left) go now, not when the world
            // is next seen.
            dropUnused();
            return true;
        }
        surface = frameSurface(frame->width, frame->height);
        if (surface && camera.clearFlags != CameraClearFlags::SolidColor)
            blitColour(frame->framebuffer, surface->mainFbo, surface->width, surface->height, !frame->topRowFirst);
    }
    if (!surface) return false;
    surface->normalsDrawn = false;

    View view;
    view.camera = &camera;
    view.surface = surface;
    view.lighting = lighting;
    view.view = camera.viewMatrix();
    view.projection = camera.projectionMatrix(static_cast<float>(surface->width) / static_cast<float>(surface->height));
    view.surfaceProjection = glm::scale(glm::mat4(1.f), glm::vec3(1.f, -1.f, 1.f)) * view.projection;
    _skins.clear();
    _bakedThisRender.clear();

    std::vector<PostPass*> applying;
    for (PostPass* pass : passes)
        if (pass->appliesTo(camera)) applying.push_back(pass);
    const bool wantsNormals =
        std::any_of(applying.begin(), applying.end(), [](const PostPass* p) { return p->wantsNormals(); });
    bool normalsInMainPass = false;
    if (wantsNormals) {
        ensureNormals(*surface);
        normalsInMainPass = surface->mainNormalsFbo &&
                            std::all_of(items.begin(), items.end(), [&](const DrawItem& item) {
                                return item.queue > ShaderLibrary::LastOpaqueQueue || writesNormalsInMainPass(item);
                            });
    }

    // One framebuffer from the clear to the last surface: the software renderer finishes
    // everything queued whenever the framebuffer changes, so a switch costs a whole extra
    // store and load of the picture.
    glBindFramebuffer(GL_FRAMEBUFFER, normalsInMainPass ? surface->mainNormalsFbo : surface->mainFbo);
    glViewport(0, 0, surface->width, surface->height);
    // A frame camera seen only in part of the frame draws only there; the surfaces are stored
    // top row first, so the rectangle's rows are the framebuffer's, and the clip space's y.
    const bool scissored = frame && camera.visibleRect;
    const RectI seen = scissored ? camera.visibleRect->intersect({0, 0, surface->width, surface->height}) : RectI{};
    // The clears go over the whole surface: the software renderer clears a whole surface in
    // place but draws a clear cut to a rectangle as a quad.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    if (normalsInMainPass) {
        const GLfloat none[4] = {0.f, 0.f, 0.f, 0.f};
        glClearBufferfv(GL_COLOR, 1, none);
        if (camera.clearFlags == CameraClearFlags::SolidColor)
            glClearBufferfv(GL_COLOR, 0, glm::value_ptr(camera.backgroundColor));
        if (camera.clearFlags == CameraClearFlags::SolidColor || camera.clearFlags == CameraClearFlags::DepthOnly) {
            const GLfloat far = 1.f;
            glClearBufferfv(GL_DEPTH, 0, &far);
        }
    } else if (camera.clearFlags == CameraClearFlags::SolidColor) {
        const glm::vec4& c = camera.backgroundColor;
        glClearColor(c.r, c.g, c.b, c.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (camera.clearFlags == CameraClearFlags::DepthOnly) {
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    if (scissored) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(seen.x, seen.y, seen.width, seen.height);
        const auto clipAt = [](int pixel, int size) { return 2.f * static_cast<float>(pixel) / static_cast<float>(size) - 1.f; };
        view.shownClip = {clipAt(seen.x, surface->width), clipAt(seen.right(), surface->width),
                          clipAt(seen.y, surface->height), clipAt(seen.bottom(), surface->height)};
    }

    bool normalsMasked = false;
    for (const DrawItem& item : items) {
        // Transparent surfaces leave the normals as the opaque ones wrote them.
        const bool maskNormals = normalsInMainPass && item.queue > ShaderLibrary::LastOpaqueQueue;
        if (maskNormals != normalsMasked) {
            const GLboolean write = maskNormals ? GL_FALSE : GL_TRUE;
            glColorMaski(1, write, write, write, write);
            normalsMasked = maskNormals;
        }
        drawItem(item, nullptr, view, stats);
    }
    if (normalsMasked) glColorMaski(1, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (normalsInMainPass) surface->normalsDrawn = true;
    else if (wantsNormals) drawNormals(items, view, stats);
    for (PostPass* pass : applying) {
        surface->maskDrawn = false;
        PassContext context(*this, view, stats);
        pass->render(context);
    }

    if (scissored && !frame->topRowFirst) glScissor(seen.x, surface->height - seen.bottom(), seen.width, seen.height);
    if (frame) blitColour(surface->mainFbo, frame->framebuffer, surface->width, surface->height, !frame->topRowFirst);
    glDisable(GL_SCISSOR_TEST);

    // Leave the state as the 2D renderer expects it.
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFramebuffer));
    glViewport(previousViewport[0], previousViewport[1], previousViewport[2], previousViewport[3]);
    glDepthMask(GL_TRUE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glBindVertexArray(0);
    glUseProgram(0);
    glActiveTexture(GL_TEXTURE0);
    dropUnused();
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR)
        Log::warning("[Renderer3D] OpenGL error " + std::to_string(error) + " while camera '" + cameraName + "' drew.");
    return true;
}

}  // namespace engine
