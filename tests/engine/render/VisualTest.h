#pragma once
// Shared by the visual tests: one offscreen GL context for the program, and the folder the
// PNGs go to. A machine that cannot render offscreen fails these tests with the reason.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/platform/GlContext.h"
#include "engine/render/IRenderer.h"
#include "engine/ui/UISystem.h"

namespace render_tests {

inline std::filesystem::path artifactsDir() {
    const char* env = std::getenv("PELLUCINE_TEST_ARTIFACTS");
    std::filesystem::path dir = env && *env ? std::filesystem::path(env)
                                            : std::filesystem::temp_directory_path() / "pellucine-test-artifacts";
    std::filesystem::create_directories(dir);
    return dir;
}

// The program's one offscreen GL context, made on first use on the software renderer (the
// caller's environment wins); null where the machine cannot render offscreen, and why.
inline engine::GlContext* offscreenContext(std::string* whyNot = nullptr) {
    static std::unique_ptr<engine::GlContext> context;
    static std::string reason;
    if (!context) {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        setenv("EGL_PLATFORM", "surfaceless", 0);
        context = engine::GlContext::createOffscreen(&reason);
    }
    if (whyNot) *whyNot = reason;
    return context.get();
}

// A GL renderer on that context; null with the reason in `failure` where none starts.
inline std::unique_ptr<engine::IRenderer> startOffscreenRenderer(std::string& failure) {
    std::string reason;
    engine::GlContext* context = offscreenContext(&reason);
    if (!context) return failure = "Offscreen OpenGL is not available: " + reason, nullptr;
    if (!context->makeCurrent()) return failure = "The offscreen context cannot be made current", nullptr;
    auto renderer = engine::createGlRenderer({.offscreenDefault = true});
    if (!renderer) failure = "The GL renderer did not start on " + context->description();
    return renderer;
}

// One screen as the game draws it: the 3D world first when a drawing of it is given (the
// caller's renderer of the cameras), then the interface over it; read back from the renderer.
inline engine::Image drawScreen(engine::IRenderer& renderer, int width, int height, engine::Rgba8 clear,
                                const std::function<void()>& drawWorld = {}) {
    const engine::DrawList list =
        engine::ui::UISystem::buildDrawList(glm::vec2(static_cast<float>(width), static_cast<float>(height)));
    renderer.beginFrame(width, height, clear);
    if (drawWorld) drawWorld();
    renderer.submit(list);
    renderer.endFrame();
    return renderer.readPixels();
}

class OffscreenGl : public ::testing::Test {
protected:
    void SetUp() override {
        std::string failure;
        renderer = startOffscreenRenderer(failure);
        ASSERT_NE(renderer, nullptr) << failure;
    }
    void TearDown() override { renderer.reset(); }

    static engine::GlContext* context() { return offscreenContext(); }
    void saveArtifact(const engine::Image& image, const std::string& name) {
        const auto path = artifactsDir() / (name + ".png");
        EXPECT_TRUE(image.savePng(path.string())) << path;
    }

    std::unique_ptr<engine::IRenderer> renderer;
};

}  // namespace render_tests
