/*
 * Checks how joints are found by name on a character: a name is first reduced to the rig text
 * inside it, and a walk over the active hierarchy then files the matching transforms by rig type,
 * with the two weapon joints in fields of their own. The scene is shared between tests, so the
 * collecting test resets it before and after its work.
 */
#include <gtest/gtest.h>

#include "engine/scene/SceneManager.h"
#include "mixer/catalog/MorbleAttachPoints.h"

using namespace Halvane::MorbleMixer3D;
using engine::GameObject;

TEST(MorbleAttachPoints, JointNamesFollowThePattern) {
    struct Case {
        const char* name;
        const char* rig;  // null: no match
    };
    // The text between Root_ and _JNT needs at least one character: Root___JNT leaves one
    // underscore, while Root__JNT leaves nothing and fails. The match is case-sensitive and covers
    // the whole name, so a trailing space or a hyphen inside is refused.
    const Case cases[] = {{"Root_Weapon_R_JNT", "Weapon_R"}, {"Root_Horn_T_JNT", "Horn_T"},
                          {"Root_Tail_X_JNT", "Tail_X"},     {"Root_Eye_Accessory_L_JNT", "Eye_Accessory_L"},
                          {"Root___JNT", "_"},               {"Root__JNT", nullptr},
                          {"root_Horn_T_JNT", nullptr},      {"Root_Horn-T_JNT", nullptr},
                          {"Root_Horn_T_JNT ", nullptr},     {"Root_Horn_T", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto rig = MorbleAttachPoints::RigText(c.name);
        ASSERT_EQ(rig.has_value(), c.rig != nullptr);
        if (c.rig) {
            EXPECT_EQ(*rig, c.rig);
        }
    }
}

TEST(MorbleAttachPoints, CollectsActiveJointsLastOneWinning) {
    engine::SceneManager::reset();
    GameObject& root = GameObject::create("Body");
    GameObject& hips = GameObject::create("Root_Hips_JNT", &root);
    GameObject& horn1 = GameObject::create("Root_Horn_T_JNT", &hips);
    GameObject& horn2 = GameObject::create("Root_Horn_T_JNT", &root);
    // The weapon joints sit at different depths, one under the hips and one directly under the
    // root, so the search must go below the first level.
    GameObject& weaponR = GameObject::create("Root_Weapon_R_JNT", &hips);
    GameObject& weaponL = GameObject::create("Root_Weapon_L_JNT", &root);
    GameObject& hidden = GameObject::create("Root_Tail_M_JNT", &root);
    GameObject::create("Root_Ear_L_JNT", &hidden);  // under an inactive joint
    GameObject::create("Root_Tail_X_JNT", &root);
    // Switching off this one joint must hide its child as well, although the child itself was not
    // switched off.
    hidden.setActive(false);

    const auto joints = MorbleAttachPoints::Collect(root);
    EXPECT_EQ(joints.joint(MorbleRigType::Horn_T), &horn2.transform());
    EXPECT_NE(joints.joint(MorbleRigType::Horn_T), &horn1.transform());
    EXPECT_EQ(joints.rightWeapon, &weaponR.transform());
    EXPECT_EQ(joints.leftWeapon, &weaponL.transform());
    EXPECT_EQ(joints.joint(MorbleRigType::Tail_M), nullptr);
    EXPECT_EQ(joints.joint(MorbleRigType::Ear_L), nullptr);
    // A value outside the enum gives null instead of an index past the stored joints.
    EXPECT_EQ(joints.joint(static_cast<MorbleRigType>(40)), nullptr);
    engine::SceneManager::reset();
}
