// The character: building through the installed factory, rebuilding in place, outline layers,
// clips, its player, and letting go of everything it made.
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

#include "engine/anim/Animator.h"
#include "engine/log/Log.h"
#include "engine/render3d/SkinnedMeshRenderer.h"
#include "mixer/animation/MorbleAnimatorUpdater.h"
#include "tests/mixer/factory/MixerFixture.h"

using namespace mixer_tests;
using engine::GameObject;
using engine::LogCapture;
using engine::LogLevel;

namespace {

// Tests of a character's life without pictures: build through the installed factory, rebuild,
// animate, dispose. Most use the Frosty genes; NormalGenes gives the same parts on a Normal body.
// Destruction is deferred to the end of a frame, so tests call Flush or step before asking whether
// a handle or weak pointer has expired.
class CharacterTest : public MixerFixture {
protected:
    // Decodes the Frosty genes, changes body and colour and encodes them again, so the parts carry
    // over unchanged.
    static std::string NormalGenes(int32_t color = 22) {
        MorbleDescriptor d = MorbleDescriptor::FromGenes(FrostyGenes);
        d.body = MorbleBodyType::Normal;
        d.colorVariant = color;
        return d.ToGenes();
    }
    static GameObject* FrontLeg(MorbleCharacter3D& character) { return character.Root()->findDeep("Root_Leg_FL_JNT"); }
    // Matches by name prefix, so it finds the level-1 Beast parts that the Frosty genes give:
    // "Eye" looks for names starting with S00_Beast00_L1_Eye_. With merged meshes it can come back
    // empty.
    static std::vector<GameObject*> PartObjects(GameObject& root, const char* type) {
        std::vector<GameObject*> out;
        ForEach(root, [&](GameObject& o) {
            if (o.name().starts_with("S00_Beast00_L1_" + std::string(type) + "_")) out.push_back(&o);
        });
        return out;
    }
};

}  // namespace

TEST_F(CharacterTest, WithoutAnInstalledFactoryNothingIsBuilt) {
    LogCapture log;
    EXPECT_EQ(MorbleCharacter3D::FromGenes(FrostyGenes), nullptr);
    EXPECT_EQ(MorbleCharacter3D::FromDescriptor({}), nullptr);
    // One error for each of the two calls.
    EXPECT_EQ(log.count(LogLevel::Error), 2u);
    EXPECT_TRUE(log.contains(LogLevel::Error,
                             "[MorbleCharacter3D] MorbleFactory.Default has not been assigned. Add an "
                             "MorbleMixerInitializer to a bootstrap scene/prefab and assign your MorbleFactory catalog "
                             "asset to it."));
    EXPECT_EQ(SceneRoots(), 0u);
}

TEST_F(CharacterTest, DefaultOutlineLayerPutsAllButEyesAndMouthOnIt) {
    InstallShipped();
    MorbleCharacter3D::DefaultOutlineLayer = 8;
    MorbleCharacter3D::DefaultOutlineBaseLayer = 0;
    for (bool combine : {false, true}) {
        SCOPED_TRACE(combine ? "merged" : "separate");
        const MorbleInstantiationParams options = Options(combine);
        auto character = MorbleCharacter3D::FromGenes(FrostyGenes, &options);
        ASSERT_TRUE(character);
        GameObject* root = character->Root();
        ASSERT_NE(root, nullptr);
        std::set<GameObject*> base;
        // Collects the excluded parts with all their descendants, so the check below can expect
        // the base layer on exactly these objects and layer 8 on the others.
        for (GameObject* part : character->OutlineExcludedParts()) ForEach(*part, [&](GameObject& o) { base.insert(&o); });
        // Merging gathers the excluded parts into one renderer object; built separately they are
        // three eye and mouth objects.
        EXPECT_EQ(character->OutlineExcludedParts().size(), combine ? 1u : 3u);
        EXPECT_FALSE(base.empty());
        ForEach(*root, [&](GameObject& o) { EXPECT_EQ(o.layer(), base.count(&o) ? 0 : 8) << o.name(); });
        if (combine) {
            EXPECT_EQ(root->find("MorbleMergedRenderer_Excluded")->layer(), 0);
        } else {
            for (const char* type : {"Eye", "Mouth"})
                for (GameObject* part : PartObjects(*root, type)) EXPECT_EQ(part->layer(), 0);
        }

        // With the same number for the outline and the base layer, the excluded parts can no
        // longer be told apart, so the whole tree must be on layer 3.
        character->SetOutlineLayer(3, 3);
        ForEach(*root, [](GameObject& o) { EXPECT_EQ(o.layer(), 3) << o.name(); });
        EXPECT_EQ(character->OutlineLayer(), 3);
    }
}

TEST_F(CharacterTest, ApplyGenesRebuildsInTheSamePlace) {
    InstallShipped();
    const MorbleInstantiationParams separate = Options(false);
    auto character = MorbleCharacter3D::FromGenes(FrostyGenes, &separate);
    ASSERT_TRUE(character);
    GameObject& parent = GameObject::create("Queue");
    GameObject::create("First", &parent);
    GameObject::create("Second", &parent);
    GameObject* oldRoot = character->Root();
    oldRoot->setParent(&parent);
    GameObject::create("Fourth", &parent);
    // The root sits between Second and Fourth, so a rebuild that simply appended the new root
    // would leave it at index 3 and be caught.
    oldRoot->setSiblingIndex(2);
    oldRoot->transform().setLocalPosition({1, 2, 3});
    oldRoot->transform().setLocalRotation(glm::angleAxis(0.5f, glm::vec3(0, 1, 0)));
    oldRoot->transform().setLocalScale({2, 2, 2});
    // Both numbers differ from the defaults, so finding them on the new root shows that the
    // rebuild carried them over.
    character->SetOutlineLayer(6, 1);
    // The old root is destroyed by the rebuild, so its end is checked through a handle and not
    // through the raw pointer.
    const auto oldHandle = oldRoot->handle();
    const auto oldPlayer = character->Playable();
    oldPlayer->Play("Idle", {}, true);
    ASSERT_TRUE(oldPlayer->IsPlaying());

    const std::string genes = NormalGenes();
    character->ApplyGenes(genes);
    GameObject* root = character->Root();
    ASSERT_NE(root, nullptr);
    EXPECT_NE(root, oldRoot);
    EXPECT_EQ(root->name(), "Body_Normal");
    EXPECT_EQ(character->Descriptor(), MorbleDescriptor::FromGenes(genes));
    // The old root is gone for good only after the flush. Until then it could still count among
    // the parent's children, and four are expected below.
    Flush();
    EXPECT_FALSE(oldHandle.alive());
    EXPECT_EQ(root->parent(), &parent);
    EXPECT_EQ(root->siblingIndex(), 2);
    EXPECT_EQ(parent.childCount(), 4u);
    EXPECT_EQ(root->transform().localPosition(), glm::vec3(1, 2, 3));
    EXPECT_EQ(root->transform().localRotation(), glm::angleAxis(0.5f, glm::vec3(0, 1, 0)));
    EXPECT_EQ(root->transform().localScale(), glm::vec3(2, 2, 2));
    EXPECT_EQ(root->layer(), 6);
    for (GameObject* eye : PartObjects(*root, "Eye")) EXPECT_EQ(eye->layer(), 1);
    EXPECT_FALSE(character->InstantiationParams().combineMeshes);  // the rebuild kept the options
    EXPECT_EQ(root->find("MorbleMergedRenderer_0"), nullptr);

    // The player fetched before is disposed with the old root; the next read makes a new one.
    EXPECT_FALSE(oldPlayer->IsPlaying());
    const auto player = character->Playable();
    EXPECT_NE(player, oldPlayer);
    EXPECT_TRUE(player->Play("Walk", {}, true));

    // A rebuild that cannot be made leaves the character as it was.
    MorbleDescriptor sumo = character->Descriptor();
    sumo.body = MorbleBodyType::Sumo;
    MorbleFactory::Default()->Catalog()._bodies.erase(std::remove_if(
        MorbleFactory::Default()->Catalog()._bodies.begin(), MorbleFactory::Default()->Catalog()._bodies.end(),
        [](const MorbleBodyEntry& b) { return b.type == MorbleBodyType::Sumo; }));
    // The lookups were built while the Sumo entry was still there, so they are built again for the
    // search to miss it.
    MorbleFactory::Default()->BuildLookups();
    LogCapture log;
    character->ApplyDescriptor(sumo);
    EXPECT_TRUE(log.contains(LogLevel::Error, "[MorbleFactory] Cannot find body Sumo."));
    // The same root and the same player show that the failed build was noticed before anything of
    // the old character was taken down.
    EXPECT_EQ(character->Root(), root);
    EXPECT_EQ(character->Playable(), player);

    // The other way a rebuild can fail: no factory at all. It too logs an error and keeps the
    // root.
    MorbleFactory::SetDefault(nullptr);
    character->ApplyGenes(FrostyGenes);
    EXPECT_TRUE(log.contains(LogLevel::Error, "[MorbleCharacter3D] MorbleFactory.Default has not been assigned."));
    EXPECT_EQ(character->Root(), root);
}

TEST_F(CharacterTest, DisposeLetsGoOfEverythingOnceAndKeepsAnsweringClips) {
    auto factory = InstallShipped();
    auto character = MorbleCharacter3D::FromGenes(FrostyGenes);  // merged, as the default says
    ASSERT_TRUE(character);
    ASSERT_EQ(character->OwnedMeshes().size(), 2u);
    ASSERT_FALSE(character->OwnedMaterials().empty());
    // Weak pointers watch the materials and meshes without keeping them alive; shared ones would
    // make the expiry checks below fail.
    std::vector<std::weak_ptr<engine::Material>> materials(character->OwnedMaterials().begin(),
                                                           character->OwnedMaterials().end());
    std::vector<std::weak_ptr<engine::Mesh>> meshes(character->OwnedMeshes().begin(), character->OwnedMeshes().end());
    const auto root = character->Root()->handle();
    auto clip = std::make_shared<engine::AnimationClip>("Wave");
    // Registered after the character was built and still found after Dispose, so clips are looked
    // up when asked for and do not depend on the root.
    factory->RegisterAnimation(MorbleBodyType::Frosty, "Wave", clip);

    character->Dispose();
    // Root answers null straight away, although the object itself lasts until the flush.
    EXPECT_EQ(character->Root(), nullptr);
    EXPECT_TRUE(character->OwnedMaterials().empty());
    character->Dispose();  // nothing left to do
    Flush();
    EXPECT_FALSE(root.alive());
    for (const auto& m : materials) EXPECT_TRUE(m.expired());
    for (const auto& m : meshes) EXPECT_TRUE(m.expired());

    EXPECT_TRUE(character->GetAnimClip("walk"));  // the body's clips, names ignoring case
    EXPECT_EQ(character->GetAnimClip("WAVE"), clip);
    EXPECT_EQ(character->GetAnimClip(""), nullptr);
    EXPECT_EQ(character->GetAnimClip("Swim"), nullptr);
    // Clips need just the body type, but a player needs a root to drive, so here the disposed
    // character refuses.
    EXPECT_THROW(character->Playable(), std::invalid_argument);
}

TEST_F(CharacterTest, ARootDestroyedFromOutsideStillFreesWhatTheBuildMade) {
    InstallShipped();
    for (bool combine : {false, true}) {
        SCOPED_TRACE(combine ? "merged" : "separate");
        const MorbleInstantiationParams options = Options(combine);
        auto character = MorbleCharacter3D::FromGenes(FrostyGenes, &options);
        ASSERT_TRUE(character);
        std::vector<std::weak_ptr<engine::Material>> materials(character->OwnedMaterials().begin(),
                                                               character->OwnedMaterials().end());
        std::vector<std::weak_ptr<engine::Mesh>> meshes(character->OwnedMeshes().begin(),
                                                        character->OwnedMeshes().end());
        ASSERT_FALSE(materials.empty());
        // Merging makes two meshes for the character to own. Separate parts make none, while
        // materials are made either way.
        EXPECT_EQ(meshes.size(), combine ? 2u : 0u);
        // A clip is running when the root goes, so the player has to cope with losing it in the
        // middle of playing.
        character->Playable()->Play("Walk", {}, true);

        character->Root()->destroy();
        EXPECT_EQ(character->Root(), nullptr);
        step();  // the frame ends: the root goes, and with it what the build made
        for (const auto& m : materials) EXPECT_TRUE(m.expired());
        for (const auto& m : meshes) EXPECT_TRUE(m.expired());
        // The root and what the build made are already gone, so Dispose and the destructor must
        // both cope with finding nothing to free.
        character->Dispose();
        character.reset();
        step();
    }
}

TEST_F(CharacterTest, ThePlayerRefusesARootItCannotOwn) {
    InstallShipped();
    // Each case prepares the root before the first call to Playable, which is when the player
    // claims it. An animator counts as foreign here once it has a controller; an empty one can be
    // taken over.
    struct Case {
        const char* what;
        std::function<void(GameObject&)> prepare;
        bool refused;
    };
    const Case cases[] = {
        {"a bare root", [](GameObject&) {}, false},
        {"an animator without a controller", [](GameObject& r) { r.add<engine::Animator>(); }, false},
        {"an animator with a controller",
         [](GameObject& r) {
             auto graph = std::make_shared<engine::AnimatorGraph>();
             graph->addState("Idle", 1.f);
             r.add<engine::Animator>(graph);
         },
         true},
        {"another animator's updater", [](GameObject& r) { r.add<Internal::MorbleAnimatorUpdater>(); }, true},
        {"a component animator's animation", [](GameObject& r) { r.add<LegacyAnimation>(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new character for each case, so a component added by one does not affect the next.
        auto character = MorbleCharacter3D::FromGenes(FrostyGenes);
        ASSERT_TRUE(character);
        c.prepare(*character->Root());
        if (c.refused) {
            EXPECT_THROW(character->Playable(), std::logic_error);
        } else {
            const auto player = character->Playable();
            // The player is made once and then handed out again.
            EXPECT_EQ(player, character->Playable());
        }
    }
    auto gone = MorbleCharacter3D::FromGenes(FrostyGenes);
    gone->Dispose();
    // std::invalid_argument derives from std::logic_error, so this narrower catch, together with
    // the message, tells a missing root from a root that is taken.
    try {
        gone->Playable();
        ADD_FAILURE() << "a character without a root got a player";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "character");
    }
}

TEST_F(CharacterTest, ThePlayerMovesTheBodysJointsAndCompletesOnceClips) {
    InstallShipped();
    auto character = MorbleCharacter3D::FromGenes(NormalGenes());
    ASSERT_TRUE(character);
    GameObject* leg = FrontLeg(*character);
    ASSERT_NE(leg, nullptr);
    const glm::quat rest = leg->transform().localRotation();
    const auto player = character->Playable();
    ASSERT_TRUE(player->Play("Walk", {}, true));
    step(10);
    // For unit quaternions the dot product is the cosine of half the angle between them, so below
    // 0.99999 means a turn of more than about half a degree. The absolute value is needed because
    // q and -q are the same rotation.
    EXPECT_LT(std::abs(glm::dot(leg->transform().localRotation(), rest)), 0.99999f);

    std::vector<std::string> completed;
    player->AddCompletedListener([&](const std::string& name) { completed.push_back(name); });
    bool callback = false;
    const auto track = player->Play("AttackHead", {}, false, [&] { callback = true; });
    ASSERT_TRUE(track);
    const float length = player->GetDuration("AttackHead");
    ASSERT_GT(length, 0.f);
    // A tenth of a second past the end, so the last frame surely crosses it.
    runFor(length + 0.1);
    EXPECT_TRUE(callback);
    // Comparing the whole list also shows that the replaced Walk loop did not report a completion.
    EXPECT_EQ(completed, std::vector<std::string>{"AttackHead"});
    EXPECT_EQ(player->CurrentTrack(), nullptr);

    // A character let go without Dispose takes its root and player with it.
    const auto root = character->Root()->handle();
    character.reset();
    // The test still holds the player, which must have stopped as soon as the character was let
    // go, before the frame ends.
    EXPECT_FALSE(player->IsPlaying());
    step();
    EXPECT_FALSE(root.alive());
    // With its root gone the player answers zero for a clip it knew before, and does not fail.
    EXPECT_EQ(player->GetDuration("Walk"), 0.f);
}

TEST_F(CharacterTest, AComponentAnimatorMovesTheBodysJointsInstead) {
    InstallShipped();
    auto character = MorbleCharacter3D::FromGenes(NormalGenes());
    ASSERT_TRUE(character);
    GameObject* leg = FrontLeg(*character);
    ASSERT_NE(leg, nullptr);
    const glm::quat rest = leg->transform().localRotation();
    auto animator = character->CreateAnimator();
    ASSERT_TRUE(animator);
    // A root has one owner at a time: while the component animator holds it, both a player and a
    // second animator are refused.
    EXPECT_THROW(character->Playable(), std::logic_error);  // the root has its owner
    EXPECT_THROW(character->CreateAnimator(), std::logic_error);
    const auto track = animator->Play("Walk", {}, true);  // the body's own clip
    ASSERT_TRUE(track);
    // The looping state has its own name, made from the clip's name and a loop suffix.
    EXPECT_EQ(track->InternalStateName(), "Walk#loop");
    step(10);
    EXPECT_LT(std::abs(glm::dot(leg->transform().localRotation(), rest)), 0.99999f);
    EXPECT_GT(track->Progress(), 0.f);

    animator->Dispose();
    // The step lets the frame end before the root is claimed again, so what the animator put on it
    // has gone.
    step();
    EXPECT_NO_THROW(character->Playable());  // free again once the animator has gone

    character->Dispose();
    try {
        // Without a root the refusal is an invalid_argument naming the character, the same answer
        // that Playable gives.
        character->CreateAnimator();
        ADD_FAILURE() << "a character without a root got an animator";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "character");
    }
}
