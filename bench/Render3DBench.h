#pragma once
// Shared by the 3D benches: an offscreen GL context on the software renderer, the 2D and 3D
// renderers over it, and a camera drawing into a render target. Build a scene in front of
// view->camera (it sits at (0, 1, 6) looking at (0, 1, 0)), then time view->renderFrame().
//
//   std::string why;
//   auto view = bench_render3d::makeOffscreenView(512, 512, &why);
//   if (!view) { state.SkipWithError(why.c_str()); return; }
//   ... build characters ...
//   for (auto _ : state) view->renderFrame();
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/platform/GlContext.h"
#include "engine/render/GlRenderer.h"
#include "engine/render3d/Camera.h"
#include "engine/render3d/Light.h"
#include "engine/render3d/Renderer3D.h"
#include "engine/scene/GameObject.h"

namespace bench_render3d {

struct OffscreenView {
    std::unique_ptr<engine::GlContext> context;
    std::unique_ptr<engine::IRenderer> renderer;
    std::unique_ptr<engine::Renderer3D> renderer3d;
    engine::Camera* camera = nullptr;

    // Draws the camera once and waits until the GPU has finished.
    void renderFrame() {
        renderer3d->render(*camera);
        static_cast<engine::GlRenderer*>(renderer.get())->finish();
    }
};

// Null, with the reason in *why, when offscreen GL cannot be made. The camera and a light are
// made in the active scene; the caller resets the scene when done.
inline std::unique_ptr<OffscreenView> makeOffscreenView(int width, int height, std::string* why) {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    setenv("EGL_PLATFORM", "surfaceless", 0);
    auto view = std::make_unique<OffscreenView>();
    view->context = engine::GlContext::createOffscreen(why);
    if (!view->context) return nullptr;
    view->renderer = engine::createGlRenderer({.offscreenDefault = true});
    if (!view->renderer) {
        if (why) *why = "the GL renderer did not start";
        return nullptr;
    }
    view->renderer3d = std::make_unique<engine::Renderer3D>(*view->renderer);
    if (!view->renderer3d->drawsWithGl()) {
        if (why) *why = "the 3D renderer did not start";
        return nullptr;
    }
    auto& object = engine::GameObject::create("BenchCamera");
    object.transform().setLocalPosition({0, 1, 6});
    view->camera = &object.add<engine::Camera>();
    view->camera->lookAt({0, 1, 0});
    view->camera->backgroundColor = {0.1f, 0.1f, 0.2f, 1.f};
    view->camera->targetTexture = view->renderer->createRenderTarget(width, height);
    auto& light = engine::GameObject::create("BenchLight").add<engine::Light>();
    light.transform().setLocalEulerDegrees({-40, 30, 0});
    return view;
}

}  // namespace bench_render3d
