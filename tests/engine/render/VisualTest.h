#pragma once
// Shared by the visual tests: one offscreen GL context for the program, and the folder the
// PNGs go to. A machine that cannot render offscreen fails these tests with the reason.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/platform/GlContext.h"
#include "engine/render/IRenderer.h"

namespace render_tests {

inline std::filesystem::path artifactsDir() {
    const char* env = std::getenv("PELLUCINE_TEST_ARTIFACTS");
    std::filesystem::path dir = env && *env ? std::filesystem::path(env)
                                            : std::filesystem::temp_directory_path() / "pellucine-test-artifacts";
    std::filesystem::create_directories(dir);
    return dir;
}

class OffscreenGl : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Software rendering where no GPU is there; the caller's environment wins.
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        setenv("EGL_PLATFORM", "surfaceless", 0);
        if (!context()) context() = engine::GlContext::createOffscreen(&reason());
    }
    void SetUp() override {
        ASSERT_NE(context(), nullptr) << "Offscreen OpenGL is not available: " << reason();
        ASSERT_TRUE(context()->makeCurrent());
        renderer = engine::createGlRenderer({.offscreenDefault = true});
        ASSERT_NE(renderer, nullptr) << "The GL renderer did not start on " << context()->description();
    }
    void TearDown() override { renderer.reset(); }

    static std::unique_ptr<engine::GlContext>& context() {
        static std::unique_ptr<engine::GlContext> c;
        return c;
    }
    static std::string& reason() {
        static std::string r;
        return r;
    }
    void saveArtifact(const engine::Image& image, const std::string& name) {
        const auto path = artifactsDir() / (name + ".png");
        EXPECT_TRUE(image.savePng(path.string())) << path;
    }

    std::unique_ptr<engine::IRenderer> renderer;
};

}  // namespace render_tests
