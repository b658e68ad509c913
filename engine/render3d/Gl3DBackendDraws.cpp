// Gl3DBackend's draws: one item with its program's state and uniforms, the normals and mask
// passes, and a post pass's full-screen triangle.
#include "engine/render3d/Gl3DBackend.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <glm/gtc/matrix_inverse.hpp>
#include <iterator>
#include <glm/gtc/type_ptr.hpp>

#include "engine/log/Log.h"
#include "engine/render3d/Camera.h"
#include "engine/render3d/GlSurfaceObjects.h"
#include "engine/render3d/SkinnedMeshRenderer.h"
#include "engine/scene/GameObject.h"

namespace engine {

using gl3d::blitColour;

// Turns draw items and post materials into GL draws. drawItem resolves the shader, fetches or
// bakes the mesh, tests it against the view, then sets state and uniforms and draws; drawNormals
// and drawMask call it with a substitute material, while drawFullScreen covers the post
// framebuffer with one triangle. Skin matrices and baked meshes are cached by renderer address, so
// a later pass can use them again. The normals and mask passes leave flags on the Surface that
// drawFullScreen reads when it picks textures, so they have to run before the post draws that
// sample them.
const std::vector<glm::mat4>& Gl3DBackend::skinOf(const SkinnedMeshRenderer& renderer) {
    auto [it, inserted] = _skins.try_emplace(&renderer);
    if (inserted) renderer.skinMatrices(it->second);
    return it->second;
}

// The Mesh object outlives a single bake, so gpuMesh finds it at the same address and refills its
// GL buffers. Only the first request after _bakedThisRender is emptied bakes; further ones get the
// same mesh back.
std::shared_ptr<Mesh> Gl3DBackend::bakedOf(const SkinnedMeshRenderer& renderer) {
    std::shared_ptr<Mesh>& baked = _baked[&renderer];
    if (!baked) baked = std::make_shared<Mesh>("baked");
    if (_bakedThisRender.insert(&renderer).second) renderer.bakeMesh(*baked);
    return baked;
}

// Switches blending, culling and depth testing on or off explicitly, so no draw inherits them from
// the one before. A non-null `maskDepthTested` marks a mask draw and replaces the program's own
// depth test.
void Gl3DBackend::applyState(const Program& p, bool mirrored, const bool* maskDepthTested) {
    switch (p.blend) {
        case BlendMode::Opaque: glDisable(GL_BLEND); break;
        case BlendMode::Alpha:
            glEnable(GL_BLEND);
            // Alpha has its own factors so that coverage adds up: 0.5 drawn over 0.5 gives 0.5 +
            // 0.5 * 0.5 = 0.75. With the colour factors it would be 0.25 + 0.25 = 0.5.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case BlendMode::Additive:
            glEnable(GL_BLEND);
            glBlendFunc(GL_ONE, GL_ONE);
            break;
    }
    if (p.cull == CullMode::Off) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glCullFace(p.cull == CullMode::Back ? GL_BACK : GL_FRONT);
    }
    // Surfaces are stored flipped, which turns counter-clockwise faces clockwise; a mirrored
    // object turns them back.
    glFrontFace(mirrored ? GL_CCW : GL_CW);
    const bool depthTest = maskDepthTested ? *maskDepthTested : p.depthTest;
    if (depthTest) glEnable(GL_DEPTH_TEST);
    else glDisable(GL_DEPTH_TEST);
    // Equal depth passes, so a surface drawn a second time over its own kept depth, as in
    // drawNormals, is not rejected.
    glDepthFunc(GL_LEQUAL);
    // A mask draw leaves the depth as it was, even if its program asks for depth writes.
    glDepthMask(!maskDepthTested && p.depthWrite ? GL_TRUE : GL_FALSE);
}

// `override` replaces the item's whole material, so shader, blending, culling and depth state come
// from it too. The choice between CPU and GPU skinning has to be settled before the program is
// fetched, because it selects the variant.
void Gl3DBackend::drawItem(const DrawItem& item, const Material* override, const View& view, Renderer3D::Stats& stats,
                           const bool* maskDepthTested) {
    const Material& material = override ? *override : *item.material;
    std::string shaderName;
    uint64_t version = 0;
    const ShaderSource& source = ShaderLibrary::resolve(material.shaderName(), &shaderName, &version);
    if (source.kind != ShaderKind::Mesh) {
        logOnce("kind:" + shaderName, "[Renderer3D] Shader '" + shaderName + "' is a full-screen shader; material '" +
                                          material.name() + "' cannot draw a mesh with it.",
                true);
        return;
    }
    std::shared_ptr<Mesh> mesh = item.mesh;
    glm::mat4 model = item.renderer->transform().localToWorld();
    const auto* skinned = item.skinned ? dynamic_cast<const SkinnedMeshRenderer*>(item.renderer) : nullptr;
    bool gpuSkin = skinned != nullptr;
    // The shader's bone array holds _maxBones matrices. If that is 64, a skeleton of 65 bones is
    // posed on the CPU and then drawn as a rigid mesh.
    if (skinned && static_cast<int>(skinned->bones().size()) > _maxBones) {
        mesh = bakedOf(*skinned);  // already in world space
        model = glm::mat4(1.f);
        gpuSkin = false;
        ++stats.cpuSkinned;
    }
    GpuMesh* gpu = gpuMesh(mesh, stats);
    // gpuMesh gives null for a missing or invalid mesh. A submesh number past the end and a
    // submesh without indices are skipped without a message.
    if (!gpu || item.subMesh >= gpu->ranges.size() || gpu->ranges[item.subMesh].second == 0) return;
    // A skinned renderer whose mesh has no bone weights falls back to the rigid program and is
    // placed by its transform.
    gpuSkin = gpuSkin && gpu->hasSkin;
    // The standard vertex stage puts a rigid mesh inside the box round its positions; one
    // wholly outside the view would cost its vertices and triangles and show nothing.
    if (!gpuSkin && source.vertex.empty() && outsideView(*gpu, model, view)) {
        // Bones or a custom vertex stage can move vertices out of the stored box, so such draws
        // never take this test.
        ++stats.culledDraws;
        return;
    }
    Program* p = program(shaderName, version, source, gpuSkin);
    if (!p) return;

    glUseProgram(p->id);
    // A negative determinant means an odd number of mirrored axes: scale (-1, 1, 1) gives -1 and
    // swaps the winding, while (-1, -1, 1) gives 1 and does not.
    applyState(*p, !gpuSkin && glm::determinant(glm::mat3(model)) < 0.f, maskDepthTested);
    // GL ignores writes to location -1, so uniforms that this shader does not use need no check
    // here or below.
    glUniformMatrix4fv(p->model, 1, GL_FALSE, glm::value_ptr(model));
    // The inverse transpose keeps normals perpendicular under uneven scale: for a scale of (2, 1,
    // 1) it is (0.5, 1, 1).
    const glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(model));
    glUniformMatrix3fv(p->normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
    glUniformMatrix4fv(p->view, 1, GL_FALSE, glm::value_ptr(view.view));
    // outsideView multiplies by this same matrix, so its answer agrees with where the vertices
    // land.
    glUniformMatrix4fv(p->projection, 1, GL_FALSE, glm::value_ptr(view.surfaceProjection));
    if (gpuSkin) {
        const auto& skin = skinOf(*skinned);
        const GLsizei count = static_cast<GLsizei>(std::min<size_t>(skin.size(), static_cast<size_t>(_maxBones)));
        // front() is undefined on an empty vector, hence the check. The count is still written
        // below, so a zero replaces the value left by the previous draw.
        if (count > 0) glUniformMatrix4fv(p->bones, count, GL_FALSE, glm::value_ptr(skin.front()));
        glUniform1i(p->boneCount, count);
    }
    glUniform3fv(p->lightDirection, 1, glm::value_ptr(view.lighting.directionToLight));
    glUniform3fv(p->lightColor, 1, glm::value_ptr(view.lighting.lightColor));
    glUniform3fv(p->ambientColor, 1, glm::value_ptr(view.lighting.ambientColor));
    const glm::vec3 cameraPosition = view.camera->transform().position();
    // The camera looks along its local -Z, so turning that axis by its rotation gives the view
    // direction in world space.
    const glm::vec3 cameraForward = view.camera->transform().rotation() * glm::vec3(0.f, 0.f, -1.f);
    glUniform3fv(p->cameraPosition, 1, glm::value_ptr(cameraPosition));
    glUniform3fv(p->cameraForward, 1, glm::value_ptr(cameraForward));
    glUniform1f(p->orthographic, view.camera->projection == CameraProjection::Orthographic ? 1.f : 0.f);
    setMaterialUniforms(*p, material, stats);

    // Bound just before drawing, because a mesh upload ends with vertex array 0 bound.
    glBindVertexArray(gpu->vao);
    const auto [offset, count] = gpu->ranges[item.subMesh];
    // `offset` is in bytes from the start of the element buffer, passed as a pointer because the
    // GL call is declared that way.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), gpu->indexType, reinterpret_cast<void*>(offset));
    ++stats.drawCalls;
    stats.triangles += count / 3;
}

bool Gl3DBackend::outsideView(const GpuMesh& gpu, const glm::mat4& model, const View& view) {
    // The box's corners in clip space: the box is outside when every corner lies beyond the
    // same one of the six planes (-w <= x, y, z <= w, narrowed to the part of the picture
    // that shows), wherever the camera stands.
    const glm::mat4 toClip = view.surfaceProjection * view.view * model;
    const glm::vec4& shown = view.shownClip;
    // Each entry counts the corners past one plane. A box with four corners off the left and four
    // off the right is kept, since no single counter reaches 8.
    int beyond[6] = {0, 0, 0, 0, 0, 0};
    for (int corner = 0; corner < 8; ++corner) {
        // The three low bits of `corner` choose the high or low side for each axis: 5 (binary 101)
        // takes the highest x, the lowest y and the highest z.
        const glm::vec3 p{corner & 1 ? gpu.highest.x : gpu.lowest.x, corner & 2 ? gpu.highest.y : gpu.lowest.y,
                          corner & 4 ? gpu.highest.z : gpu.lowest.z};
        const glm::vec4 c = toClip * glm::vec4(p, 1.f);
        // Scaling the limit by w avoids a division that would flip the sign for corners behind the
        // camera. `shown` holds the left, right, bottom and top limits; with a left limit of -0.5
        // and w = 4, an x of -3 is beyond because -3 < -2.
        beyond[0] += c.x < shown.x * c.w ? 1 : 0;
        beyond[1] += c.x > shown.y * c.w ? 1 : 0;
        beyond[2] += c.y < shown.z * c.w ? 1 : 0;
        beyond[3] += c.y > shown.w * c.w ? 1 : 0;
        beyond[4] += c.z < -c.w ? 1 : 0;
        beyond[5] += c.z > c.w ? 1 : 0;
    }
    return std::any_of(std::begin(beyond), std::end(beyond), [](int count) { return count == 8; });
}

// Has to follow the draws that fill the picture's depth, which this pass tests against. Without a
// framebuffer it returns before setting normalsDrawn, and post passes are then not given this
// texture on its account.
void Gl3DBackend::drawNormals(const std::vector<DrawItem>& items, View& view, Renderer3D::Stats& stats) {
    Surface& s = *view.surface;
    ensureNormals(s);
    if (!s.normalsFbo) return;
    glBindFramebuffer(GL_FRAMEBUFFER, s.normalsFbo);
    glViewport(0, 0, s.width, s.height);
    glClearColor(0.f, 0.f, 0.f, 0.f);
    glClear(GL_COLOR_BUFFER_BIT);  // the depth is the picture's, kept
    static const Material normals("ViewNormals", "Hidden/ViewNormals");
    for (const DrawItem& item : items)
        if (item.queue <= ShaderLibrary::LastOpaqueQueue) drawItem(item, &normals, view, stats);
    s.normalsDrawn = true;
}

// Calls add up in one mask texture: the first clears it, and later ones draw on top for as long as
// maskDrawn stays set. A null `material` means the library's default, and an empty `select` picks
// nothing.
void Gl3DBackend::drawMask(const std::function<bool(const Renderer&)>& select, const Material* material,
                           bool depthTested, View& view, Renderer3D::Stats& stats) {
    Surface& s = *view.surface;
    ensureMask(s);
    if (!s.maskFbo) return;
    glBindFramebuffer(GL_FRAMEBUFFER, s.maskFbo);
    glViewport(0, 0, s.width, s.height);
    if (!s.maskDrawn) {
        // glClear obeys the colour mask, so a channel left switched off would keep its old
        // contents.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(0.f, 0.f, 0.f, 0.f);
        glClear(GL_COLOR_BUFFER_BIT);
        s.maskDrawn = true;
    }
    const Material& mask = material ? *material : *ShaderLibrary::defaultMaskMaterial();
    std::vector<DrawItem> items;
    const std::vector<Renderer*> renderers = Renderer::all();  // `select` may add or remove renderers
    for (const Renderer* renderer : renderers)
        if (renderer->isActiveAndEnabled() && select && select(*renderer)) {
            const size_t before = items.size();
            appendDrawItems(*renderer, view.view, items);
            // Counts renderers, not GL draws: one that adds three items adds 1 here, and drawItem
            // counts its draw calls separately.
            if (items.size() > before) ++stats.maskDraws;
        }
    // The address is non-null even when depthTested is false, which is how applyState tells a mask
    // draw from an ordinary one.
    for (const DrawItem& item : items) drawItem(item, &mask, view, stats, &depthTested);
}

void Gl3DBackend::drawFullScreen(const Material& material, View& view, Renderer3D::Stats& stats) {
    std::string shaderName;
    uint64_t version = 0;
    const ShaderSource& source = ShaderLibrary::resolve(material.shaderName(), &shaderName, &version);
    if (source.kind != ShaderKind::FullScreen) {
        logOnce("fullscreen:" + shaderName, "[Renderer3D] Shader '" + shaderName +
                                                "' is not a full-screen shader; material '" + material.name() +
                                                "' cannot cover the picture with it.",
                true);
        return;
    }
    Program* p = program(shaderName, version, source, false);
    if (!p) return;
    Surface& s = *view.surface;
    // GL leaves sampling a texture that is also being drawn into undefined, so a shader that reads
    // the colour gets a copy. It is taken anew for each such draw and thus includes the passes
    // before it.
    if (p->readsColour) {
        ensureCopy(s);
        // The copy is the camera's own: made whole it is a plain memory copy to the software
        // renderer, while one cut to the scissor is drawn as a quad.
        const bool scissored = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
        if (scissored) glDisable(GL_SCISSOR_TEST);
        if (s.copyFbo) blitColour(s.postFbo, s.copyFbo, s.width, s.height, false);
        // Put back so that the triangle below is still cut to the scissor.
        if (scissored) glEnable(GL_SCISSOR_TEST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, s.postFbo);
    glViewport(0, 0, s.width, s.height);
    glUseProgram(p->id);
    applyState(*p, false, nullptr);
    // These override what applyState has just set from the shader; of its choices only the
    // blending still affects the triangle.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    // Size and its reciprocal: 800 by 600 gives (800, 600, 0.00125, 0.00167), so zw is the step of
    // one pixel in texture coordinates.
    const glm::vec4 screen(s.width, s.height, 1.f / static_cast<float>(s.width), 1.f / static_cast<float>(s.height));
    glUniform4fv(p->screenSize, 1, glm::value_ptr(screen));
    const Camera& camera = *view.camera;
    const glm::vec4 params(camera.nearClip, camera.farClip,
                           camera.projection == CameraProjection::Orthographic ? 1.f : 0.f, 0.f);
    glUniform4fv(p->cameraParams, 1, glm::value_ptr(params));
    glUniformMatrix4fv(p->projection, 1, GL_FALSE, glm::value_ptr(view.projection));
    // Inverted from the matrix sent above, not from the surfaceProjection of the mesh draws, so
    // the two uniforms undo each other.
    const glm::mat4 inverse = glm::inverse(view.projection);
    glUniformMatrix4fv(p->inverseProjection, 1, GL_FALSE, glm::value_ptr(inverse));
    setMaterialUniforms(*p, material, stats);
    // The units were fixed when the program was linked, but the texture names belong to the
    // surface and are bound for each draw.
    for (const auto& [which, unit] : p->surfaceSamplers) {
        GLuint name = _clearTexture;
        switch (which) {
            case Program::SurfaceSampler::Colour: name = s.copy ? s.copy : _clearTexture; break;
            case Program::SurfaceSampler::Depth: name = s.depth; break;
            // Without the flag the texture may hold nothing drawn for this picture, so the clear
            // texture stands in; the mask follows the same rule.
            case Program::SurfaceSampler::Normals: name = s.normalsDrawn ? s.normals : _clearTexture; break;
            case Program::SurfaceSampler::Mask: name = s.maskDrawn ? s.mask : _clearTexture; break;
        }
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        glBindTexture(GL_TEXTURE_2D, name);
    }
    // A core profile needs a vertex array bound even when no attributes are read. The vertex stage
    // has to make the three corners itself.
    glBindVertexArray(_emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
    ++stats.fullScreenDraws;
}

}  // namespace engine
