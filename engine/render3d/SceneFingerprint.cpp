/*
 * Feeds the state that decides a 3D picture into a FrameHash and returns the resulting number.
 * Nothing is remembered between calls: the caller keeps the last number and compares. The cameras
 * go in first and their culling masks are joined, then come the active renderers on any of those
 * layers, then the lights and the ambient colour. Objects are told apart by address, so numbers
 * from different runs of the program cannot be compared.
 */
#include "engine/render3d/SceneFingerprint.h"

#include <algorithm>

#include "engine/render/FrameHash.h"
#include "engine/render3d/Camera.h"
#include "engine/render3d/Light.h"
#include "engine/render3d/Renderer.h"
#include "engine/render3d/Renderer3D.h"
#include "engine/render3d/SkinnedMeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace {

void addPointer(FrameHash& hash, const void* pointer) { hash.add(reinterpret_cast<uintptr_t>(pointer)); }

void addCamera(FrameHash& hash, const Camera& camera) {
    addPointer(hash, &camera);
    hash.add(static_cast<uint64_t>(camera.projection));
    hash.addValue(camera.fieldOfView);
    hash.addValue(camera.orthographicSize);
    hash.addValue(camera.nearClip);
    hash.addValue(camera.farClip);
    hash.add(static_cast<uint64_t>(camera.clearFlags));
    hash.addValue(camera.backgroundColor);
    hash.add(camera.cullingMask);
    hash.addValue(camera.depth);
    // The texture's id stands for the target, with 0 for a camera that draws into the frame.
    hash.add(camera.targetTexture ? camera.targetTexture->texture()->id() : 0);
    hash.add(camera.preview ? 1 : 0);
    // The flag goes in before the optional rectangle, so having no rectangle is told apart from
    // having one whose values are all zero.
    hash.add(camera.visibleRect ? 1 : 0);
    if (camera.visibleRect) hash.addValue(*camera.visibleRect);
    hash.addValue(camera.transform().localToWorld());
}

void addRenderer(FrameHash& hash, const Renderer& renderer) {
    addPointer(hash, &renderer);
    hash.add(static_cast<uint64_t>(renderer.layer()));
    const std::shared_ptr<Mesh> mesh = renderer.drawnMesh();
    addPointer(hash, mesh.get());
    // The address alone would miss a mesh edited in place; the revision catches that. The same
    // holds for the materials below.
    hash.add(mesh ? mesh->revision : 0);
    for (const auto& material : renderer.sharedMaterials()) {
        addPointer(hash, material.get());
        hash.add(material ? material->revision() : 0);
    }
    if (const auto* skinned = dynamic_cast<const SkinnedMeshRenderer*>(&renderer)) {
        for (const auto& bone : skinned->bones()) {
            // A bone may be gone by now. Its null address is still added, so losing a bone counts
            // as a change. Living bones add their world matrix, which also moves when a parent
            // does.
            const Transform* place = bone.lock();
            addPointer(hash, place);
            if (place) hash.addValue(place->localToWorld());
        }
    }
    hash.addValue(renderer.transform().localToWorld());
}

void addLighting(FrameHash& hash, const Renderer3D& renderer) {
    // Every active light is added, although drawing uses the first one only, so a change to
    // another light also gives a new number and at most costs a redraw.
    for (const Light* light : Light::all()) {
        if (!light->isActiveAndEnabled()) continue;
        addPointer(hash, light);
        hash.addValue(light->directionToLight());
        hash.addValue(light->color);
        hash.addValue(light->intensity);
    }
    hash.addValue(renderer.ambientColor);
}

// The cameras the filter takes and what they see; nothing when it takes none.
template <class Takes>
std::optional<uint64_t> camerasFingerprint(const Renderer3D& renderer, Takes takes) {
    FrameHash hash;
    uint32_t seen = 0;
    bool any = false;
    for (const Camera* camera : Camera::allByDepth()) {
        if (!takes(*camera)) continue;
        any = true;
        addCamera(hash, *camera);
        // Joined masks let each renderer be added once however many cameras see it: masks 001 and
        // 100 give 101, and a renderer on the middle layer is left out.
        seen |= camera->cullingMask;
    }
    // Leaves before renderers and lights are hashed, so "no camera" stays distinct from the number
    // of an empty world.
    if (!any) return std::nullopt;
    for (const Renderer* drawn : Renderer::all()) {
        if (!drawn->isActiveAndEnabled() || (seen & Camera::layerBit(drawn->layer())) == 0) continue;
        addRenderer(hash, *drawn);
    }
    addLighting(hash, renderer);
    return hash.value();
}

}  // namespace

// Zero stands for no enabled camera drawing into the frame.
uint64_t drawnFrameFingerprint(const Renderer3D& renderer) {
    return camerasFingerprint(renderer, [](const Camera& camera) { return camera.targetTexture == nullptr; })
        .value_or(0);
}

std::optional<uint64_t> drawnTargetFingerprint(const Renderer3D& renderer, const Texture& target) {
    return camerasFingerprint(renderer, [&](const Camera& camera) {
        // Compares the texture inside the target, since the caller hands over a texture and not a
        // render target.
        return camera.targetTexture && camera.targetTexture->texture().get() == &target;
    });
}

RectI drawnFrameReach(int width, int height) {
    const RectI frame{0, 0, width, height};
    // Starts inside out so that the first reach sets all four edges. In an 800 by 600 frame, a
    // lone rectangle at (100, 50) sized 200 by 100 gives edges 100, 50, 300, 150 and comes back
    // unchanged.
    int left = width, top = height, right = 0, bottom = 0;
    for (const Camera* camera : Camera::allByDepth()) {
        if (camera->targetTexture) continue;
        // A camera that sees no layer clears the whole frame whatever its rectangle.
        const RectI reach =
            camera->visibleRect && camera->cullingMask != 0 ? camera->visibleRect->intersect(frame) : frame;
        // A rectangle wholly outside the frame must not stretch the bounds.
        if (reach.empty()) continue;
        left = std::min(left, reach.x), top = std::min(top, reach.y);
        right = std::max(right, reach.right()), bottom = std::max(bottom, reach.bottom());
    }
    // With no reach taken in, the edges are still inside out and the result is an empty rectangle.
    if (right <= left || bottom <= top) return {};
    return {left, top, right - left, bottom - top};
}

// Takes every enabled camera, with or without a target. With none, no renderer is added, but the
// lights and ambient colour still give a number.
uint64_t drawnSceneFingerprint(const Renderer3D& renderer) {
    FrameHash hash;
    uint32_t seen = 0;
    for (const Camera* camera : Camera::allByDepth()) {
        addCamera(hash, *camera);
        seen |= camera->cullingMask;
    }
    // Only what some camera could draw: the world behind a covered screen does not count.
    for (const Renderer* drawn : Renderer::all()) {
        if (!drawn->isActiveAndEnabled() || (seen & Camera::layerBit(drawn->layer())) == 0) continue;
        addRenderer(hash, *drawn);
    }
    addLighting(hash, renderer);
    return hash.value();
}

}  // namespace engine
