#pragma once
// The 3D visual tests' fixture: the offscreen GL context and renderer of the 2D visual tests,
// a fresh engine (scenes, clock), the shader, texture and model libraries back to their
// start, and a Renderer3D over the GL renderer. Helpers make cameras, lights and cubes and
// read a render target back through the 2D renderer, the way the interface shows one.
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>

#include "engine/log/Log.h"
#include "engine/render/DrawList.h"
#include "engine/render3d/Camera.h"
#include "engine/render3d/Light.h"
#include "engine/render3d/MeshFilter.h"
#include "engine/render3d/MeshRenderer.h"
#include "engine/render3d/ModelCache.h"
#include "engine/render3d/Renderer3D.h"
#include "engine/render3d/ShaderLibrary.h"
#include "engine/render3d/TextureLibrary.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Clock.h"
#include "tests/engine/render/VisualTest.h"
#include "tests/engine/render3d/Shapes.h"
#include "tests/support/EngineFixture.h"

namespace render3d_tests {

inline bool near(engine::Rgba8 a, engine::Rgba8 b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance &&
           std::abs(a.a - b.a) <= tolerance;
}

inline ::testing::AssertionResult pixelIs(const engine::Image& image, int x, int y, engine::Rgba8 expected,
                                          int tolerance = 3) {
    const engine::Rgba8 p = image.pixel(x, y);
    if (near(p, expected, tolerance)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << x << "," << y << ") is " << int(p.r) << "," << int(p.g)
                                         << "," << int(p.b) << "," << int(p.a) << ", expected " << int(expected.r)
                                         << "," << int(expected.g) << "," << int(expected.b) << ","
                                         << int(expected.a);
}

constexpr engine::Rgba8 kBackground{20, 30, 60, 255};
inline const glm::vec4 kBackgroundColor{20 / 255.f, 30 / 255.f, 60 / 255.f, 1.f};

class Render3DGl : public render_tests::OffscreenGl {
protected:
    void SetUp() override {
        render_tests::OffscreenGl::SetUp();
        if (HasFatalFailure()) return;
        clock = std::make_shared<engine::ManualClock>();
        testing_support::resetEngine(clock);
        renderer3d = std::make_unique<engine::Renderer3D>(*renderer);
        ASSERT_TRUE(renderer3d->drawsWithGl()) << "the 3D renderer did not start on " << context()->description();
        renderer3d->ambientColor = glm::vec3(0.f);
    }
    void TearDown() override {
        testing_support::resetGlobals();  // cameras release their targets while the context is current
        renderer3d.reset();
        render_tests::OffscreenGl::TearDown();
    }

    // A camera at `position` looking at the origin, drawing into a new size x size target.
    engine::Camera& addCamera(const glm::vec3& position = {0, 0, 5}, int size = 64) {
        auto& object = engine::GameObject::create("Camera");
        object.transform().setLocalPosition(position);
        auto& camera = object.add<engine::Camera>();
        camera.lookAt({0, 0, 0});
        camera.backgroundColor = kBackgroundColor;
        camera.targetTexture = renderer->createRenderTarget(size, size);
        return camera;
    }
    // A white light shining from +z toward -z (straight at a camera's view from +z).
    engine::Light& addLight() { return engine::GameObject::create("Light").add<engine::Light>(); }

    static std::shared_ptr<engine::Material> solid(const glm::vec4& colour,
                                                   const std::string& shader = "Lit/Standard") {
        auto material = std::make_shared<engine::Material>("Solid", shader);
        material->setColor("_BaseColor", colour);
        material->setFloat("_RimStrength", 0.f);
        return material;
    }
    engine::GameObject& addCube(const std::string& name, const glm::vec3& position,
                                std::shared_ptr<engine::Material> material, float edge = 1.f) {
        auto& object = engine::GameObject::create(name);
        object.transform().setLocalPosition(position);
        object.add<engine::MeshFilter>(cube(edge));
        object.add<engine::MeshRenderer>(std::vector<std::shared_ptr<engine::Material>>{std::move(material)});
        return object;
    }

    // The target's pixels as the interface would show them: its texture drawn 1:1 into a frame.
    engine::Image shown(const engine::RenderTarget& target) {
        renderer->setRenderTarget(nullptr);
        engine::DrawList list;
        list.addQuad({0, 0, static_cast<float>(target.width()), static_cast<float>(target.height())}, {0, 0, 1, 1},
                     engine::Rgba8::white(), target.texture());
        renderer->beginFrame(target.width(), target.height(), engine::Rgba8::black());
        renderer->submit(list);
        renderer->endFrame();
        return renderer->readPixels();
    }
    engine::Image renderShown(const engine::Camera& camera, const std::string& artifact = {}) {
        EXPECT_TRUE(renderer3d->render(camera));
        engine::Image image = shown(*camera.targetTexture);
        if (!artifact.empty()) saveArtifact(image, artifact);
        return image;
    }

    std::shared_ptr<engine::ManualClock> clock;
    std::unique_ptr<engine::Renderer3D> renderer3d;
};

}  // namespace render3d_tests
