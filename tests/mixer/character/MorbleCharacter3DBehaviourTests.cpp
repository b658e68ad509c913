// A character built by a scene component from the genes or descriptor it was given.
#include <gtest/gtest.h>

#include "mixer/character/MorbleCharacter3DBehaviour.h"
#include "tests/mixer/factory/MixerFixture.h"

using namespace mixer_tests;
using engine::GameObject;

namespace {
class BehaviourTest : public MixerFixture {};
}  // namespace

TEST_F(BehaviourTest, BuildsUnderItsObjectFromGenesOrFromItsDescriptor) {
    InstallShipped();
    MorbleDescriptor bare;
    bare.body = MorbleBodyType::Curly;  // and no parts at all
    struct Case {
        const char* what;
        std::string genes;
        MorbleDescriptor descriptor;
        const char* body;
        bool parts;
    };
    // Genes win over the descriptor, or the first case would give Body_Curly. Genes made only of
    // white space count as none, so the second case builds from its descriptor.
    const Case cases[] = {{"genes", FrostyGenes, bare, "Body_Frosty", true},
                          {"blank genes", " \t ", MorbleDescriptor::FromGenes(FrostyGenes), "Body_Frosty", true},
                          {"a descriptor without parts", "", bare, "Body_Curly", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject& holder = GameObject::create("Holder");
        // Off the origin, so that a root left at the world's zero would show a local x of -5 and
        // fail the placement check.
        holder.transform().setLocalPosition({5, 0, 0});
        auto& behaviour = holder.add<MorbleCharacter3DBehaviour>();
        behaviour.morbleGenes = c.genes;
        behaviour.morbleDescriptor = c.descriptor;
        EXPECT_EQ(behaviour.Playable(), nullptr);
        step();  // it builds when it starts
        ASSERT_NE(behaviour.Character(), nullptr);
        GameObject* root = behaviour.Character()->Root();
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->name(), c.body);
        EXPECT_EQ(root->parent(), &holder);
        EXPECT_EQ(root->transform().localPosition(), glm::vec3(0.f));  // its own placement, under the holder
        EXPECT_EQ(root->findDeep("S00_Beast00_L1_Eye_Eye_L") != nullptr, c.parts);
        EXPECT_NE(behaviour.Playable(), nullptr);
        holder.destroy();
        // This step lets the destroy take effect before the next case creates its own Holder.
        step();
    }
}

TEST_F(BehaviourTest, RebuildsInPlaceAndLetsGoWhenDestroyed) {
    InstallShipped();
    GameObject& holder = GameObject::create("Holder");
    auto& behaviour = holder.add<MorbleCharacter3DBehaviour>();
    behaviour.morbleGenes = FrostyGenes;
    step();
    MorbleCharacter3D* character = behaviour.Character();
    ASSERT_NE(character, nullptr);
    // Refresh replaces the root object, so a handle is kept: it can still be asked alive() once
    // the object is gone, which a raw pointer cannot.
    const auto first = character->Root()->handle();

    MorbleDescriptor normal = MorbleDescriptor::FromGenes(FrostyGenes);
    normal.body = MorbleBodyType::Normal;
    normal.colorVariant = 22;  // 48 is the Frosty colour, which encodes as the Frosty body
    behaviour.morbleGenes = normal.ToGenes();
    behaviour.Refresh();
    // The character object survives the rebuild and only its root changes, so a pointer to it held
    // across Refresh stays usable.
    EXPECT_EQ(behaviour.Character(), character);
    EXPECT_EQ(behaviour.morbleDescriptor, normal);
    EXPECT_EQ(character->Root()->name(), "Body_Normal");
    EXPECT_EQ(character->Root()->parent(), &holder);
    // The old root is checked only after a step, when its destruction has been carried out.
    step();
    EXPECT_FALSE(first.alive());

    const auto second = character->Root()->handle();
    // Only the component is destroyed and the holder stays, so the root has to go with the
    // component and not with its parent.
    behaviour.destroy();
    step();
    EXPECT_FALSE(second.alive());
    EXPECT_EQ(holder.childCount(), 0u);
}

TEST_F(BehaviourTest, WithoutAnInstalledFactoryThereIsNoCharacter) {
    GameObject& holder = GameObject::create("Holder");
    auto& behaviour = holder.add<MorbleCharacter3DBehaviour>();
    behaviour.morbleGenes = FrostyGenes;
    step();
    EXPECT_EQ(behaviour.Character(), nullptr);
    EXPECT_EQ(behaviour.Playable(), nullptr);
    // The genes are decoded into the descriptor even when there is no factory to build from it.
    EXPECT_EQ(behaviour.morbleDescriptor, MorbleDescriptor::FromGenes(FrostyGenes));
}
