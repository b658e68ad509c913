// Gl3DBackend's surfaces: per render target and for the frame, the framebuffers a camera draws
// into, with the depth, normals, mask and colour copy its post passes read, made when first
// wanted; and the sweep that lets go of what belonged to meshes, textures and targets gone.
#include "engine/render3d/Gl3DBackend.h"

#include <epoxy/gl.h>

#include <string>

#include "engine/log/Log.h"
#include "engine/render3d/GlSurfaceObjects.h"

namespace engine {

using gl3d::kNoName;
using gl3d::makeFramebuffer;
using gl3d::makeTexture;

// Keeps one set of framebuffers and textures per render target, keyed by the id of the target's
// texture, and one for the frame. targetSurface and frameSurface reuse a set while its size (and a
// target's colour texture) still matches; otherwise they tear it down, fill in size and colour,
// and let buildSurface add the depth and two framebuffers, returning null if that fails. The
// ensure functions later add normals, mask and copy to a built set, at its size. Teardown goes
// through destroySurface, which also resets the set, so a failed build is tried again on the next
// call.
Gl3DBackend::Surface* Gl3DBackend::targetSurface(const std::shared_ptr<RenderTarget>& target,
                                                 const GlRenderer::GlSurface& gl) {
    Surface& surface = _targetSurfaces[target->texture()->id()];
    if (surface.mainFbo && surface.colour == gl.colourTexture && surface.width == gl.width &&
        surface.height == gl.height)
        return &surface;
    destroySurface(surface);
    // The fields are filled in after the teardown because destroySurface resets the whole struct.
    // A target that goes from 640x360 to 1280x720 also loses its normals, mask and copy here, and
    // the ensure functions make them again at the new size.
    surface.target = target;
    surface.width = gl.width;
    surface.height = gl.height;
    surface.colour = gl.colourTexture;
    surface.ownsColour = false;
    return buildSurface(surface) ? &surface : nullptr;
}

Gl3DBackend::Surface* Gl3DBackend::frameSurface(int width, int height) {
    Surface& surface = _frameSurface;
    if (surface.mainFbo && surface.width == width && surface.height == height) return &surface;
    destroySurface(surface);
    surface.width = width;
    surface.height = height;
    surface.colour = makeTexture(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, width, height, nullptr, GL_LINEAR);
    surface.ownsColour = true;
    return buildSurface(surface) ? &surface : nullptr;
}

bool Gl3DBackend::buildSurface(Surface& surface) {
    surface.depth = makeTexture(GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, surface.width,
                                surface.height, nullptr, GL_NEAREST);
    surface.mainFbo = makeFramebuffer(surface.colour, surface.depth, 0);
    // Leaves the depth out, so a pass drawing into the colour through this framebuffer can sample
    // the depth texture without reading an attachment it is bound to.
    surface.postFbo = makeFramebuffer(surface.colour, 0, 0);
    if (!surface.mainFbo || !surface.postFbo) {
        Log::error("[Renderer3D] A " + std::to_string(surface.width) + "x" + std::to_string(surface.height) +
                   " framebuffer is incomplete.");
        // Either framebuffer may be 0 here; GL ignores zero names on deletion, so a half-built set
        // goes the same way as a full one.
        destroySurface(surface);
        return false;
    }
    return true;
}

// Needs a built surface, since it takes size, colour and depth from it. The two framebuffers share
// one normals texture: normalsFbo writes it alone, mainNormalsFbo writes it beside the colour.
void Gl3DBackend::ensureNormals(Surface& s) {
    if (s.normalsFbo) return;
    s.normals = makeTexture(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, s.width, s.height, nullptr, GL_NEAREST);
    // The picture's own depth: only what the picture shows is shaded again.
    s.normalsFbo = makeFramebuffer(s.normals, s.depth, 0);
    if (!s.normalsFbo) Log::error("[Renderer3D] The normals framebuffer is incomplete.");
    // The picture and its normals at once; without it the normals take a pass of their own.
    s.mainNormalsFbo = makeFramebuffer(s.colour, s.depth, 0);
    // makeFramebuffer leaves the new framebuffer bound, and the calls below rely on that. Binding
    // another one in between would change the wrong framebuffer.
    if (s.mainNormalsFbo) {
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1, GL_TEXTURE_2D, s.normals, 0);
        const GLenum both[] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};
        // A new framebuffer draws to attachment 0 only, so without this the second output would be
        // dropped. The setting is stored in the framebuffer and needs no repeat per draw.
        glDrawBuffers(2, both);
        // Checked again because makeFramebuffer saw only the colour and the depth, before the
        // second attachment was added.
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            glDeleteFramebuffers(1, &s.mainNormalsFbo);
            s.mainNormalsFbo = 0;
        }
    }
}

// Attaches the picture's own depth, so mask drawing can be tested against what the camera has
// already drawn.
void Gl3DBackend::ensureMask(Surface& s) {
    if (s.maskFbo) return;
    s.mask = makeTexture(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, s.width, s.height, nullptr, GL_LINEAR);
    s.maskFbo = makeFramebuffer(s.mask, s.depth, 0);
    if (!s.maskFbo) Log::error("[Renderer3D] The mask framebuffer is incomplete.");
}

void Gl3DBackend::ensureCopy(Surface& s) {
    if (s.copyFbo) return;
    s.copy = makeTexture(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, s.width, s.height, nullptr, GL_LINEAR);
    s.copyFbo = makeFramebuffer(s.copy, 0, 0);
    if (!s.copyFbo) Log::error("[Renderer3D] The colour copy framebuffer is incomplete.");
}

void Gl3DBackend::destroySurface(Surface& s) {
    GLuint fbos[] = {s.mainFbo, s.postFbo, s.normalsFbo, s.mainNormalsFbo, s.maskFbo, s.copyFbo};
    glDeleteFramebuffers(6, fbos);
    // A borrowed colour texture is replaced by the zero name, which GL skips, so a render target's
    // texture survives the teardown of its surface.
    GLuint textures[] = {s.depth, s.normals, s.mask, s.copy, s.ownsColour ? s.colour : kNoName};
    glDeleteTextures(5, textures);
    s = Surface{};
}

// Owners and targets are held weakly, so an expired one means its last shared pointer is gone and
// the GL names kept for it can be deleted. Needs the GL context current.
void Gl3DBackend::dropUnused() {
    for (auto it = _meshes.begin(); it != _meshes.end();) {
        if (!it->second.owner.expired()) {
            ++it;
            continue;
        }
        glDeleteVertexArrays(1, &it->second.vao);
        GLuint buffers[] = {it->second.vbo, it->second.extraVbo, it->second.skinVbo, it->second.ebo};
        glDeleteBuffers(4, buffers);
        it = _meshes.erase(it);
    }
    for (auto it = _textures.begin(); it != _textures.end();) {
        if (!it->second.owner.expired()) {
            ++it;
            continue;
        }
        if (it->second.name != kNoName) glDeleteTextures(1, &it->second.name);
        it = _textures.erase(it);
    }
    for (auto it = _targetSurfaces.begin(); it != _targetSurfaces.end();) {
        if (!it->second.target.expired()) {
            ++it;
            continue;
        }
        // The colour texture went with the target; only what we made is ours to delete.
        destroySurface(it->second);
        it = _targetSurfaces.erase(it);
    }
    // Baked entries are kept by use and not by owner: a key absent from _bakedThisRender at the
    // moment of the sweep is erased.
    for (auto it = _baked.begin(); it != _baked.end();)
        it = _bakedThisRender.count(it->first) ? std::next(it) : _baked.erase(it);
}

}  // namespace engine
