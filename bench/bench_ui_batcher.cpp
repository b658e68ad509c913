// Frame time of the UI batcher on the software renderer, offscreen, for a phone screen of
// 2,000 quads and 200 labels: once as a toolkit screen (canvas, images, rich-text labels,
// a masked scroll view) and once as a hand-built draw list of the same shape, which
// separates the toolkit's cost from the batcher's. LIBGL_ALWAYS_SOFTWARE=1 is set for you.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/globals/GlobalResets.h"
#include "engine/log/Log.h"
#include "engine/platform/GlContext.h"
#include "engine/render/Font.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/TextRun.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Mask.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/widgets/Label.h"

namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 960;
constexpr int kQuads = 2000;
constexpr int kLabels = 200;

struct Scene {
    std::shared_ptr<engine::Texture> icons = engine::Texture::create(engine::Image(64, 64, {200, 120, 40, 255}), "icons");
    std::shared_ptr<engine::Font> font = engine::Font::regular(18);
    std::shared_ptr<engine::Font> bold = engine::Font::bold(22);
};

void buildScreen(engine::DrawList& list, Scene& scene) {
    list.clear();
    list.reserve(kQuads + kLabels * 12);
    for (int i = 0; i < kQuads; ++i) {
        // A grid of cells; every fourth block of 100 sits in a scroll view's clip.
        const float x = static_cast<float>((i % 20) * 27), y = static_cast<float>((i / 20) * 9 % kHeight);
        const bool clipped = (i / 100) % 4 == 3;
        if (clipped && i % 100 == 0) list.pushClip({0, 200, kWidth, 500});
        const engine::Rgba8 colour{static_cast<uint8_t>(i * 7), static_cast<uint8_t>(i * 13), 180, 230};
        if ((i / 20) % 2 == 0) {  // rows of plain cells and rows of icons
            list.addRect({x, y, 25, 8}, colour);
        } else {
            list.addQuad({x, y, 25, 8}, {0, 0, 1, 1}, colour, scene.icons);
        }
        if (clipped && i % 100 == 99) list.popClip();
    }
    for (int i = 0; i < kLabels; ++i) {
        engine::Font& font = i % 5 == 0 ? *scene.bold : *scene.font;
        engine::addTextRun(list, font, i % 2 ? "Nivel 12 · ação" : "¡Pedido listo!", static_cast<float>((i % 4) * 135),
                           static_cast<float>(30 + (i / 4) * 19), engine::Rgba8::white());
    }
}

struct Gl {
    std::unique_ptr<engine::GlContext> context;
    std::unique_ptr<engine::IRenderer> renderer;
    std::string error;
};

Gl& gl() {
    static Gl g = [] {
        Gl made;
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        made.context = engine::GlContext::createOffscreen(&made.error);
        if (made.context) {
            made.renderer = engine::createGlRenderer({.offscreenDefault = true});
            if (!made.renderer) made.error = "the GL renderer did not start";
        }
        return made;
    }();
    return g;
}

void BM_BuildDrawList(benchmark::State& state) {
    Scene scene;
    engine::DrawList list;
    for (auto _ : state) {
        buildScreen(list, scene);
        benchmark::DoNotOptimize(list.indices().data());
    }
    state.counters["quads"] = static_cast<double>(list.quadCount());
    state.counters["commands"] = static_cast<double>(list.commands().size());
}
BENCHMARK(BM_BuildDrawList)->Unit(benchmark::kMicrosecond);

// Building, submitting and drawing one frame, waiting for the software renderer to finish.
void BM_UiFrame(benchmark::State& state) {
    Gl& g = gl();
    if (!g.renderer) {
        state.SkipWithError(("offscreen OpenGL is not available: " + g.error).c_str());
        return;
    }
    auto* renderer = static_cast<engine::GlRenderer*>(g.renderer.get());
    Scene scene;
    engine::DrawList list;
    for (auto _ : state) {
        buildScreen(list, scene);
        renderer->beginFrame(kWidth, kHeight, {24, 18, 38, 255});
        renderer->submit(list);
        renderer->endFrame();
        renderer->finish();
    }
    state.counters["draw_calls"] = renderer->lastFrameStats().drawCalls;
    state.counters["quads"] = static_cast<double>(list.quadCount());
}
BENCHMARK(BM_UiFrame)->Unit(benchmark::kMillisecond);

// A screen made with the toolkit: a grid of 2,000 cells (half of them icons, a quarter
// inside a masked scroll area) and 200 labels, some with tags.
void buildToolkitScreen(Scene& scene) {
    using engine::ui::Color;
    engine::GlobalResets::resetAll();
    engine::ui::UISystem::setScreenSize({kWidth, kHeight});
    auto& root = engine::GameObject::create("Canvas");
    root.add<engine::ui::Canvas>(0);
    auto& scroll = engine::GameObject::create("Scroll", &root);
    scroll.add<engine::ui::Image>(Color::rgba8(30, 30, 40));
    scroll.add<engine::ui::Mask>();
    scroll.get<engine::ui::RectTransform>()->setAnchors({0, 1}, {0, 1}).setPivot({0, 1}).position(0, -200).size(kWidth, 500);
    const engine::Sprite icon = engine::Sprite::fromTexture(scene.icons, "icon");
    for (int i = 0; i < kQuads; ++i) {
        const float x = static_cast<float>((i % 20) * 27), y = static_cast<float>((i / 20) * 9 % kHeight);
        auto& parent = (i / 100) % 4 == 3 ? scroll : root;
        auto& cell = engine::GameObject::create("Cell", &parent);
        auto& image = (i / 20) % 2 == 0 ? cell.add<engine::ui::Image>(Color::rgba8(uint8_t(i * 7), uint8_t(i * 13), 180))
                                        : cell.add<engine::ui::Image>(icon);
        image.setRaycastTarget(false);
        image.rect().setAnchors({0, 1}, {0, 1}).setPivot({0, 1}).position(x, -y).size(25, 8);
    }
    for (int i = 0; i < kLabels; ++i) {
        auto& label = engine::GameObject::create("Label", &root).add<engine::ui::Label>(
            i % 2 ? "Nivel <b>12</b> · ação" : "¡Pedido <color=#FFD700>listo</color>!", i % 5 == 0 ? 22.f : 18.f);
        label.setWrapping(false);
        label.rect().setAnchors({0, 1}, {0, 1}).setPivot({0, 1}).position(float((i % 4) * 135), -float(12 + (i / 4) * 19)).size(135, 19);
    }
}

// Filling and drawing one frame of the toolkit screen (its layout settles in the first).
void BM_UiToolkitFrame(benchmark::State& state) {
    Gl& g = gl();
    if (!g.renderer) {
        state.SkipWithError(("offscreen OpenGL is not available: " + g.error).c_str());
        return;
    }
    auto* renderer = static_cast<engine::GlRenderer*>(g.renderer.get());
    Scene scene;
    buildToolkitScreen(scene);
    engine::DrawList list;
    for (auto _ : state) {
        list.clear();
        engine::ui::UISystem::buildDrawList(list);
        renderer->beginFrame(kWidth, kHeight, {24, 18, 38, 255});
        renderer->submit(list);
        renderer->endFrame();
        renderer->finish();
    }
    state.counters["draw_calls"] = renderer->lastFrameStats().drawCalls;
    state.counters["quads"] = static_cast<double>(list.quadCount());
    engine::GlobalResets::resetAll();
}
BENCHMARK(BM_UiToolkitFrame)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    engine::Log::setConsoleMinimumLevel(engine::LogLevel::Warning);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
