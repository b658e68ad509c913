// The fog veils: one per closed zone, bobbing while they wait; a zone that opens dissolves its
// veil once (swell for 0.135 s, then collapse and sink until 0.9 s), after which the veil and
// its puff are gone from the scene; a zone that closes again is fogged at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/physics/BoxCollider.h"
#include "engine/render3d/MeshFilter.h"
#include "engine/render3d/MeshRenderer.h"
#include "engine/render3d/ShaderLibrary.h"
#include "engine/scene/SceneManager.h"
#include "mall/fog/MallZoneFogController.h"
#include "mall/fog/MallZoneFogVeil.h"
#include "mall/zones/MallZoneService.h"
#include "tests/mall/support/MallZonesFixture.h"

namespace {

using Drevikon::Mall::MallZoneDefinition;
using Drevikon::Mall::MallZoneFogController;
using Drevikon::Mall::MallZoneFogVeil;
using Drevikon::Mall::MallZoneGridConfig;

using mall_tests::zone;

TEST(MallFogDissolve, PoseTableAtDefaultDuration) {
    struct Case {
        float t, scale, rise;
    } cases[] = {
        {0.0f, 1.0f, 0.0f},
        {0.0675f, 1.05f, 0.2f},
        {0.135f, 1.1f, 0.4f},
        // Half the collapse (0.3825 s): (0.5)^3 of the way.
        {0.135f + 0.3825f, 1.1f * (1 - 0.125f), 0.4f - 2.4f * 0.125f},
        {0.9f, 0.0f, -2.0f},
        {1.5f, 0.0f, -2.0f},
    };
    for (const auto& c : cases) {
        const auto pose = MallZoneFogVeil::DissolvePoseAt(c.t, 0.9f);
        EXPECT_NEAR(pose.scale, c.scale, 1e-4f) << c.t;
        EXPECT_NEAR(pose.rise, c.rise, 1e-4f) << c.t;
    }
}

class Fog : public mall_tests::MallZonesFixture {
protected:
    void SetUp() override {
        MallZonesFixture::SetUp();
        MallZoneFogController::RegisterTemplates();
        zones = &zoneService(MallZoneGridConfig(20.0f, glm::vec3(0.0f), 4.0f,
                                                {zone("Z1", 0, 0, 1), zone("Z2", 1, 0, 2), zone("Z3", -1, 0, 3)}));
        auto& object = engine::GameObject::create("Fog");
        fog = &object.add<MallZoneFogController>();
        fog->Setup(zones, MallZoneFogController::VeilTemplate, MallZoneFogController::PuffTemplate);
        step();
    }
    void setLevel(int level) {
        user->Level().SetValue(level);
        zones->RefreshRevealedArea();
    }
    static int countNamed(const std::string& prefix) {
        int n = 0;
        for (auto* veil : engine::SceneManager::findObjectsOfType<MallZoneFogVeil>(true))
            if (veil->gameObject().name().starts_with(prefix) && !veil->gameObject().destroyed()) ++n;
        return n;
    }
    static int puffs() {
        return static_cast<int>(engine::SceneManager::findObjectsOfType<Drevikon::Mall::MallFogPuff>(true).size());
    }
    Drevikon::Mall::MallZoneService* zones = nullptr;
    MallZoneFogController* fog = nullptr;
};

TEST_F(Fog, ClosedZonesAreFoggedAndTheOpenOneIsNot) {
    EXPECT_EQ(fog->GetVeil("Z1"), nullptr);
    ASSERT_NE(fog->GetVeil("Z2"), nullptr);
    ASSERT_NE(fog->GetVeil("Z3"), nullptr);
    EXPECT_TRUE(fog->GetVeil("Z2")->gameObject().activeInHierarchy());
    EXPECT_EQ(fog->GetVeil("Z2")->transform().position(), glm::vec3(20, 0, 0));
    EXPECT_TRUE(fog->GetVeil("Z2")->gameObject().get<engine::BoxCollider>()->enabled());
    // Bobbing: the clouds move within the amplitude.
    const float y0 = fog->GetVeil("Z2")->Clouds()->transform().localPosition().y;
    runFor(1.0);
    const float y1 = fog->GetVeil("Z2")->Clouds()->transform().localPosition().y;
    EXPECT_NE(y0, y1);
    EXPECT_LE(std::abs(y1), 0.25f + 1e-4f);
}

// Fog reads as fog, not as city blocks: every cloud is a round, see-through puff drawn blended
// over what lies under it, and the clouds turn as they bob.
TEST_F(Fog, TheCloudsAreSoftSeeThroughPuffsThatBobAndTurn) {
    MallZoneFogVeil* veil = fog->GetVeil("Z2");
    ASSERT_NE(veil, nullptr);
    const auto renderers = veil->gameObject().getAllInChildren<engine::MeshRenderer>(true);
    ASSERT_GE(renderers.size(), 3u);
    for (auto* renderer : renderers) {
        SCOPED_TRACE(renderer->gameObject().name());
        ASSERT_EQ(renderer->sharedMaterials().size(), 1u);
        const auto& material = *renderer->sharedMaterials()[0];
        const engine::ShaderSource& shader = engine::ShaderLibrary::resolve(material.shaderName());
        EXPECT_TRUE(engine::ShaderLibrary::has(material.shaderName())) << material.shaderName();
        EXPECT_EQ(shader.blend, engine::BlendMode::Alpha);
        EXPECT_FALSE(shader.depthWrite);
        EXPECT_GE(shader.renderQueue, engine::ShaderLibrary::TransparentQueue);
        ASSERT_TRUE(material.color("_BaseColor").has_value());
        EXPECT_LE(material.color("_BaseColor")->a, 0.75f);
        // Round: every vertex lies at the same distance from the middle (a box's corners do not).
        auto* filter = renderer->gameObject().get<engine::MeshFilter>();
        ASSERT_NE(filter, nullptr);
        ASSERT_TRUE(filter->sharedMesh());
        float nearest = 1e9f, farthest = 0;
        for (const glm::vec3& p : filter->sharedMesh()->positions) {
            nearest = std::min(nearest, glm::length(p));
            farthest = std::max(farthest, glm::length(p));
        }
        EXPECT_NEAR(nearest, farthest, 1e-3f);
    }
    const glm::quat before = veil->Clouds()->transform().rotation();
    runFor(2.0);
    // 2 degrees a second about the vertical.
    const float turned = glm::degrees(glm::angle(veil->Clouds()->transform().rotation() * glm::inverse(before)));
    EXPECT_NEAR(turned, 4.0f, 0.5f);
}

TEST_F(Fog, AnOpenedZoneDissolvesOnceThenItsVeilAndPuffAreGone) {
    MallZoneFogVeil* veil = fog->GetVeil("Z2");
    ASSERT_NE(veil, nullptr);
    setLevel(2);
    EXPECT_TRUE(veil->IsDissolving());
    EXPECT_FALSE(veil->gameObject().get<engine::BoxCollider>()->enabled());
    EXPECT_EQ(puffs(), 1);
    // Asked again while it runs: no second dissolve, no second puff.
    fog->HandleRevealedAreaChanged({});
    EXPECT_EQ(puffs(), 1);
    runFor(0.135);
    EXPECT_NEAR(veil->Clouds()->transform().localScale().x, 1.1f, 0.02f);
    runFor(0.9);
    step(2);
    EXPECT_EQ(fog->GetVeil("Z2"), nullptr);
    EXPECT_EQ(countNamed("FogVeil_Z2"), 0);
    EXPECT_EQ(puffs(), 0);
    EXPECT_NE(fog->GetVeil("Z3"), nullptr);
}

TEST_F(Fog, AZoneThatClosesAgainIsFoggedAtOnce) {
    setLevel(3);
    runFor(1.2);
    EXPECT_EQ(fog->GetVeil("Z2"), nullptr);
    EXPECT_EQ(fog->GetVeil("Z3"), nullptr);
    setLevel(1);
    ASSERT_NE(fog->GetVeil("Z2"), nullptr);
    ASSERT_NE(fog->GetVeil("Z3"), nullptr);
    EXPECT_TRUE(fog->GetVeil("Z3")->gameObject().activeInHierarchy());
    EXPECT_FALSE(fog->GetVeil("Z3")->IsDissolving());
}

}  // namespace
