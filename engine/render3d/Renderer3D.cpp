/*
 * Turns the active renderers a camera sees into a sorted list of sub-mesh draws, which goes to the
 * GL backend or, without one, is only counted. Both render and renderOnly clear the shared stats,
 * build items through appendDrawItems and order them with sortForDrawing; they differ in how
 * renderers are chosen and in whether post passes run. The loops over cameras all go through
 * render, so afterwards the stats describe just the last camera tried.
 */
#include "engine/render3d/Renderer3D.h"

#include <algorithm>

#include "engine/log/Log.h"
#include "engine/render3d/Gl3DBackend.h"
#include "engine/render3d/Light.h"
#include "engine/render3d/ShaderLibrary.h"
#include "engine/render3d/SkinnedMeshRenderer.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {

// Post passes on the logic-only backend: they run and their draws are counted.
class CountingPassContext final : public PostPassContext {
public:
    // Holds references only, so the camera and the stats must outlive it; render makes one on the
    // stack for each pass.
    CountingPassContext(const Camera& camera, Renderer3D::Stats& stats) : _camera(camera), _stats(stats) {}
    const Camera& camera() const override { return _camera; }
    // A camera without a target reports 0 by 0 here, so a pass that divides by the size has to
    // expect zero.
    int width() const override { return _camera.targetTexture ? _camera.targetTexture->width() : 0; }
    int height() const override { return _camera.targetTexture ? _camera.targetTexture->height() : 0; }
    void drawMask(const std::function<bool(const Renderer&)>& select, const Material*, bool) override {
        const std::vector<Renderer*> renderers = Renderer::all();  // `select` may add or remove renderers
        // An inactive renderer is dropped before `select` is asked, and an empty `select` counts
        // nothing. The count goes up once per renderer, however many sub-meshes its mesh has.
        for (const Renderer* renderer : renderers)
            if (renderer->isActiveAndEnabled() && select && select(*renderer) && renderer->drawnMesh())
                ++_stats.maskDraws;
    }
    void drawFullScreen(const Material&) override { ++_stats.fullScreenDraws; }

private:
    const Camera& _camera;
    Renderer3D::Stats& _stats;
};

// The first active light in the list lights the whole scene and the rest are ignored. With none
// active, the defaults of SceneLighting stay. Intensity scales the colour without a clamp: a
// channel of 0.5 at intensity 4 becomes 2.
SceneLighting lightingNow(const glm::vec3& ambient) {
    SceneLighting lighting;
    lighting.ambientColor = ambient;
    for (const Light* light : Light::all()) {
        if (!light->isActiveAndEnabled()) continue;
        lighting.directionToLight = light->directionToLight();
        lighting.lightColor = light->color * light->intensity;
        break;
    }
    return lighting;
}

}  // namespace

void PostPassContext::drawMaskOfLayers(uint32_t layerMask, const Material* material, bool depthTested) {
    drawMask([layerMask](const Renderer& r) { return (layerMask & Camera::layerBit(r.layer())) != 0; }, material,
             depthTested);
}

// Appends one item per sub-mesh and leaves what `out` already holds, so callers can gather many
// renderers into one list. Activity and layer are not checked here; that is up to the caller.
void appendDrawItems(const Renderer& renderer, const glm::mat4& view, std::vector<DrawItem>& out) {
    std::shared_ptr<Mesh> mesh = renderer.drawnMesh();
    if (!mesh || mesh->subMeshes.empty()) return;
    const auto* skinned = dynamic_cast<const SkinnedMeshRenderer*>(&renderer);
    // All three are needed for skinning. A skinned renderer without bones, or whose mesh has no
    // weights, is drawn as a rigid one.
    const bool isSkinned = skinned && !skinned->bones().empty() && !mesh->boneWeights.empty();
    const glm::vec3 centre = renderer.worldBounds().center();
    // The camera looks down negative z in view space, so the sign is turned: a centre at z = -5
    // gets depth 5. All sub-meshes of a renderer share this depth and so tie when sorted by it.
    const float viewDepth = -(view * glm::vec4(centre, 1.f)).z;
    const auto& materials = renderer.sharedMaterials();
    for (size_t s = 0; s < mesh->subMeshes.size(); ++s) {
        DrawItem item;
        item.renderer = &renderer;
        item.mesh = mesh;
        item.subMesh = s;
        // Covers both a material list shorter than the sub-meshes and an empty slot in it: with
        // three sub-meshes and two materials, the third draws with the default. Later code can
        // therefore use item.material without a null check.
        item.material = s < materials.size() && materials[s] ? materials[s] : ShaderLibrary::defaultMaterial();
        const int own = item.material->renderQueue();
        // A negative queue on the material means "take the shader's". Zero counts as a queue of
        // its own.
        item.queue = own >= 0 ? own : ShaderLibrary::resolve(item.material->shaderName()).renderQueue;
        item.viewDepth = viewDepth;
        item.skinned = isSkinned;
        out.push_back(std::move(item));
    }
}

namespace {

// Whether the item's draw hides what lies behind it and is hidden by what lies in front, so it
// may move among its like without changing the picture.
bool testsAndWritesDepth(const DrawItem& item) {
    const ShaderSource& source = ShaderLibrary::resolve(item.material->shaderName());
    return source.depthTest && source.depthWrite;
}

// Transparent queues draw the farthest first. Opaque ones draw the nearest first, so the
// depth test turns away what is hidden before it is shaded (the software renderer shades
// every fragment that passes); a surface that does not both test and write depth keeps its
// place among the others, which draw as before around it.
void sortForDrawing(std::vector<DrawItem>& items) {
    // This sort must be stable: opaque items of one queue compare as equal here and keep the order
    // they were gathered in, which the runs below rely on.
    std::stable_sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.queue > ShaderLibrary::LastOpaqueQueue) return a.viewDepth > b.viewDepth;
        return false;
    });
    const auto nearestFirst = [](const DrawItem& a, const DrawItem& b) { return a.viewDepth < b.viewDepth; };
    // Each run is a stretch of neighbours in one opaque queue that all test and write depth, and
    // only the inside of a run is reordered. Within one queue, depths 9, 4, 7, 6, 2 where the 7
    // does not write depth become 4, 9, 7, 2, 6.
    for (auto run = items.begin(); run != items.end();) {
        if (run->queue > ShaderLibrary::LastOpaqueQueue || !testsAndWritesDepth(*run)) {
            ++run;
            continue;
        }
        auto end = std::next(run);
        while (end != items.end() && end->queue == run->queue && testsAndWritesDepth(*end)) ++end;
        std::stable_sort(run, end, nearestFirst);
        run = end;
    }
}

// What the logic-only backend counts for the items it would draw.
void countDraws(const std::vector<DrawItem>& items, Renderer3D::Stats& stats) {
    for (const DrawItem& item : items) {
        ++stats.drawCalls;
        // Assumes triangle lists: 36 indices count as 12 triangles.
        stats.triangles += item.mesh->subMeshes[item.subMesh].indices.size() / 3;
    }
}

}  // namespace

// The kind of renderer decides the mode for the object's whole life: when `_gl` stays null, every
// later call takes the counting path.
Renderer3D::Renderer3D(IRenderer& renderer) {
    if (auto* gl = dynamic_cast<GlRenderer*>(&renderer)) _gl = Gl3DBackend::create(*gl);
}

// Defined here because the unique_ptr needs the complete Gl3DBackend to delete it, and the header
// only declares that class.
Renderer3D::~Renderer3D() = default;

int Renderer3D::maxBones() const { return _gl ? _gl->maxBones() : 0; }
size_t Renderer3D::cachedMeshes() const { return _gl ? _gl->cachedMeshes() : 0; }
size_t Renderer3D::cachedTargetSurfaces() const { return _gl ? _gl->cachedTargetSurfaces() : 0; }

// Leaves the stats alone, so it can be called to look at the draw order without disturbing
// lastStats.
std::vector<DrawItem> Renderer3D::collect(const Camera& camera) const {
    std::vector<DrawItem> items;
    const glm::mat4 view = camera.viewMatrix();
    for (const Renderer* renderer : Renderer::all()) {
        if (!renderer->isActiveAndEnabled() || !camera.sees(renderer->layer())) continue;
        appendDrawItems(*renderer, view, items);
    }
    sortForDrawing(items);
    return items;
}

bool Renderer3D::render(const Camera& camera) {
    _stats = Stats{};
    const std::vector<DrawItem> items = collect(camera);
    // Gathered once, so a pass added while this camera renders first runs in the next call.
    // Ownership stays with `_postPasses`.
    std::vector<PostPass*> passes;
    for (const auto& pass : _postPasses) passes.push_back(pass.get());
    std::vector<const Renderer*> distinct;
    // Sorting can separate the sub-meshes of one renderer, so skipping equal neighbours only
    // shortens the list; sort and unique give the true count. Items of A, B, A become A, A, B and
    // count as 2.
    for (const DrawItem& item : items)
        if (distinct.empty() || distinct.back() != item.renderer) distinct.push_back(item.renderer);
    std::sort(distinct.begin(), distinct.end());
    _stats.renderers = static_cast<int>(std::unique(distinct.begin(), distinct.end()) - distinct.begin());

    if (_gl) return _gl->render(camera, items, lightingNow(ambientColor), passes, _stats);
    countDraws(items, _stats);
    for (PostPass* pass : passes) {
        if (!pass->appliesTo(camera)) continue;
        CountingPassContext context(camera, _stats);
        pass->render(context);
    }
    return true;
}

bool Renderer3D::renderOnly(const Camera& camera, const std::vector<const Renderer*>& renderers) {
    _stats = Stats{};
    std::vector<DrawItem> items;
    const glm::mat4 view = camera.viewMatrix();
    for (const Renderer* renderer : renderers) {
        if (!renderer) continue;
        appendDrawItems(*renderer, view, items);
        // Counts each non-null entry, even one listed twice or without a mesh, unlike render,
        // which counts distinct renderers that gave items.
        ++_stats.renderers;
    }
    sortForDrawing(items);
    if (_gl) return _gl->render(camera, items, lightingNow(ambientColor), {}, _stats);
    countDraws(items, _stats);
    return true;
}

int Renderer3D::renderAll() {
    int drawn = 0;
    for (const Camera* camera : Camera::allByDepth())
        if (render(*camera)) ++drawn;
    return drawn;
}

// Splits the cameras with renderFrame by whether they have a target, so calling both covers each
// enabled camera once.
int Renderer3D::renderTargets() {
    int drawn = 0;
    for (const Camera* camera : Camera::allByDepth())
        if (camera->targetTexture && render(*camera)) ++drawn;
    return drawn;
}

int Renderer3D::renderFrame() {
    int drawn = 0;
    for (const Camera* camera : Camera::allByDepth())
        if (!camera->targetTexture && render(*camera)) ++drawn;
    return drawn;
}

// A null pass is ignored. Adding the same pass twice makes it run twice, in the order of adding.
void Renderer3D::addPostPass(std::shared_ptr<PostPass> pass) {
    if (pass) _postPasses.push_back(std::move(pass));
}

// Compares addresses and removes the first match only. If the list held the last reference, the
// erase destroys `pass`, so the caller must not use it afterwards.
bool Renderer3D::removePostPass(const PostPass& pass) {
    const auto it =
        std::find_if(_postPasses.begin(), _postPasses.end(), [&](const auto& p) { return p.get() == &pass; });
    if (it == _postPasses.end()) return false;
    _postPasses.erase(it);
    return true;
}

}  // namespace engine
