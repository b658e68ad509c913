// The outline pass without a picture: what it gives its shader and which cameras it skips.
#include <gtest/gtest.h>

#include "engine/render3d/Camera.h"
#include "engine/render3d/ShaderLibrary.h"
#include "mixer/factory/OutlinePostProcessRendererFeature.h"
#include "tests/mixer/factory/MixerFixture.h"

using namespace mixer_tests;

namespace {
class OutlineTest : public MixerFixture {};
}  // namespace

TEST_F(OutlineTest, TheOutlinePassWritesItsSettingsAndSkipsPreviewCameras) {
    OutlinePostProcessRendererFeature pass;
    // Later lines dereference the material, so a missing one has to end the test here instead of
    // only marking it failed.
    ASSERT_TRUE(pass.material());
    EXPECT_EQ(pass.material()->shaderName(), OutlinePostProcessRendererFeature::ShaderName);
    EXPECT_TRUE(engine::ShaderLibrary::has(OutlinePostProcessRendererFeature::ShaderName));
    EXPECT_TRUE(pass.wantsNormals());

    pass.ApplyMaterialSettings();
    // Both rounds read through this one reference, so the second ApplyMaterialSettings must write
    // into the same material: the thickness goes from 2 to 5 in place.
    const engine::Material& m = *pass.material();
    EXPECT_EQ(m.floatValue("_Thickness"), 2.f);
    EXPECT_EQ(m.color("_Color"), glm::vec4(0, 0, 0, 1));
    EXPECT_EQ(m.floatValue("_DepthScale"), 50.f);
    EXPECT_EQ(m.floatValue("_DepthBias"), 50.f);
    EXPECT_EQ(m.floatValue("_NormalScale"), 0.7f);
    EXPECT_EQ(m.floatValue("_NormalBias"), 10.f);

    pass.settings().thickness = 5;
    pass.ApplyMaterialSettings();
    EXPECT_EQ(m.floatValue("_Thickness"), 5.f);

    auto& object = engine::GameObject::create("Camera");
    auto& camera = object.add<engine::Camera>();
    EXPECT_TRUE(pass.appliesTo(camera));
    // Only this flag changes between the two questions, so the refusal can come from nothing else
    // about the camera.
    camera.preview = true;
    EXPECT_FALSE(pass.appliesTo(camera));
}
