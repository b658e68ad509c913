// Weapon and action clips registered per body type from a catalogue, with the factory's
// registry as the only state.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "mixer/weaponanims/MorbleWeaponAnims.h"
#include "tests/mixer/factory/MixerFixture.h"

using namespace mixer_tests;
using namespace Halvane::MorbleMixer3D::WeaponAnims;
using engine::LogCapture;
using engine::LogLevel;

namespace {

class WeaponAnimsTest : public MixerFixture {
protected:
    // Makes a clip that has nothing but a name. The tests compare shared pointers, so they check
    // for this very object and not for an equal name.
    static std::shared_ptr<const engine::AnimationClip> Clip(const std::string& name) {
        return std::make_shared<engine::AnimationClip>(name);
    }
};

}  // namespace

TEST_F(WeaponAnimsTest, ABodysListsRegisterInOrderAndTheLaterNameWins) {
    auto factory = Factory();
    ASSERT_TRUE(factory);
    const auto first = Clip("first"), second = Clip("second"), lantern = Clip("lantern");
    MorbleWeaponAnimCatalog catalog;
    // Sumo has two lists on purpose. Both hold the same name in different case, and the lookup
    // below finds the clip of the later list, so names are matched without regard to case.
    catalog.bodies.push_back({MorbleBodyType::Sumo, {{"AxeAttack", first}, {"", Clip("unnamed")}}});
    catalog.bodies.push_back({MorbleBodyType::Sumo, {{"axeattack", second}, {"LootItem", nullptr}}});
    catalog.bodies.push_back({MorbleBodyType::Fuzzy, {{"LanternIdle", lantern}}});
    MorbleWeaponAnims::Register(&catalog, factory.get());
    EXPECT_EQ(factory->Catalog().GetRegisteredAnimClip(MorbleBodyType::Sumo, "AxeAttack"), second);
    // An entry with a null clip leaves nothing to find under its name.
    EXPECT_EQ(factory->Catalog().GetRegisteredAnimClip(MorbleBodyType::Sumo, "LootItem"), nullptr);
    EXPECT_EQ(factory->Catalog().GetRegisteredAnimClip(MorbleBodyType::Fuzzy, "LanternIdle"), lantern);
    // Registration is per body type: the Fuzzy clip does not show up on Normal.
    EXPECT_EQ(factory->Catalog().GetRegisteredAnimClip(MorbleBodyType::Normal, "LanternIdle"), nullptr);

    // An entry without a clip still takes out what the factory holds under its name.
    factory->RegisterAnimation(MorbleBodyType::Sumo, "LootItem", first);
    MorbleWeaponAnims::Unregister(&catalog, factory.get());
    // Removal goes by name, and the clip that the second list replaced does not come back.
    EXPECT_EQ(factory->Catalog().GetRegisteredAnimClip(MorbleBodyType::Sumo, "AxeAttack"), nullptr);
    EXPECT_EQ(factory->Catalog().GetRegisteredAnimClip(MorbleBodyType::Sumo, "LootItem"), nullptr);
    EXPECT_EQ(factory->Catalog().GetRegisteredAnimClip(MorbleBodyType::Fuzzy, "LanternIdle"), nullptr);
}

TEST_F(WeaponAnimsTest, WithoutACatalogueOrAFactoryNothingIsRegisteredAndTheDefaultIsUsedOnceInstalled) {
    MorbleWeaponAnimCatalog catalog;
    const auto clip = Clip("c");
    catalog.bodies.push_back({MorbleBodyType::Normal, {{"HitTree", clip}}});
    {
        // The capture is scoped to the calls made before a factory is installed, so the counts
        // below cover only these four.
        LogCapture log;
        MorbleWeaponAnims::Register(nullptr);
        EXPECT_TRUE(log.contains(LogLevel::Warning, "[MorbleWeaponAnims] Register called with a null catalog."));
        // The catalogue is valid here, but with no factory argument and none installed the call
        // can only log an error.
        MorbleWeaponAnims::Register(&catalog);
        EXPECT_TRUE(log.contains(LogLevel::Error, "[MorbleWeaponAnims] No MorbleFactory to register with."));
        // Unregister stays silent without a factory and with a null catalogue, which is why both
        // counts remain at one.
        MorbleWeaponAnims::Unregister(&catalog);
        MorbleWeaponAnims::Unregister(nullptr);
        EXPECT_EQ(log.count(LogLevel::Error), 1u);
        EXPECT_EQ(log.count(LogLevel::Warning), 1u);
    }
    auto factory = InstallShipped();
    // The same call that failed above now finds the installed factory by default.
    MorbleWeaponAnims::Register(&catalog);
    EXPECT_EQ(factory->Catalog().GetRegisteredAnimClip(MorbleBodyType::Normal, "HitTree"), clip);
}

TEST_F(WeaponAnimsTest, TheInitializerRegistersForItsObjectsLifetime) {
    auto factory = InstallShipped();
    auto catalog = std::make_shared<MorbleWeaponAnimCatalog>();
    const auto clip = Clip("c");
    catalog->bodies.push_back({MorbleBodyType::Curly, {{WeaponAnimNames::SwordSkill2.data(), clip}}});
    auto& object = engine::GameObject::create("WeaponAnims");
    // Adding the component registers the catalogue at once: the clip is found on the next line
    // without a frame being stepped.
    object.add<MorbleWeaponAnimInitializer>(catalog);
    EXPECT_EQ(factory->Catalog().GetRegisteredAnimClip(MorbleBodyType::Curly, "SwordSkill2"), clip);
    // Immediate destruction makes the component unregister before the call returns, so the next
    // lookup already finds nothing.
    object.destroyImmediate();
    EXPECT_EQ(factory->Catalog().GetRegisteredAnimClip(MorbleBodyType::Curly, "SwordSkill2"), nullptr);

    LogCapture log;
    engine::GameObject::create("Empty").add<MorbleWeaponAnimInitializer>();
    EXPECT_TRUE(log.contains(LogLevel::Error,
                             "[MorbleWeaponAnimInitializer] MorbleWeaponAnimInitializer on 'Empty' has no catalog assigned."));
}

TEST_F(WeaponAnimsTest, TheStandardNamesAreTheirOwnNames) {
    const auto& all = WeaponAnimNames::All();
    EXPECT_EQ(all.size(), 97u);
    // A set drops repeats, so an equal size proves that no name is listed twice.
    EXPECT_EQ(std::set<std::string_view>(all.begin(), all.end()).size(), 97u);
    EXPECT_EQ(WeaponAnimNames::AxeAttack, "AxeAttack");
    EXPECT_EQ(WeaponAnimNames::BrushWalk, "BrushWalk");
    EXPECT_EQ(WeaponAnimNames::SwordAttackv2, "SwordAttackv2");
    // 84 weapon motions (the brush has no skill), then the 13 actions.
    EXPECT_EQ(all[83], "WhipWalk");
    EXPECT_EQ(all[84], "AttackCombo");
    EXPECT_EQ(std::count(all.begin(), all.end(), std::string_view("BrushSkill")), 0);
}

// The shipped catalogue: every standard name plays on every body, from the catalogue or baked
// into the body, and a weapon clip swings the joint that holds the weapon.
TEST_F(WeaponAnimsTest, TheShippedCatalogueGivesEveryBodyEveryStandardClip) {
    auto factory = InstallShipped();
    // Capturing starts after the factory is installed, so the count below takes in only what
    // loading the catalogue logs.
    LogCapture log;
    const auto catalog = MorbleWeaponAnimCatalog::Load(*factory);
    ASSERT_TRUE(catalog);
    EXPECT_EQ(log.count(LogLevel::Warning) + log.count(LogLevel::Error), 0u);
    ASSERT_EQ(catalog->bodies.size(), static_cast<size_t>(MorbleBodyTypeCount));
    const auto& standard = WeaponAnimNames::All();
    for (const MorbleWeaponAnimBody& body : catalog->bodies)
        for (const MorbleWeaponAnimEntry& entry : body.animations) {
            SCOPED_TRACE(entry.name);
            // This checks one direction, that the catalogue has no name outside the standard list.
            // The loop over the characters further down checks the other.
            EXPECT_NE(std::find(standard.begin(), standard.end(), entry.name), standard.end());
            ASSERT_TRUE(entry.clip);
            EXPECT_GT(entry.clip->length(), 0.f);
        }
    MorbleWeaponAnims::Register(catalog.get());

    std::set<MorbleBodyType> seen;
    for (const MorbleWeaponAnimBody& body : catalog->bodies) seen.insert(body.body);
    // Together with the list's size checked above, this shows that each body type has exactly one
    // record.
    EXPECT_EQ(seen.size(), static_cast<size_t>(MorbleBodyTypeCount));
    for (MorbleBodyType type : seen) {
        SCOPED_TRACE(static_cast<int>(type));
        // The genes stay the same and only the body type is swapped, so a missing clip points to
        // that body.
        MorbleDescriptor descriptor = MorbleDescriptor::FromGenes(FrostyGenes);
        descriptor.body = type;
        auto character = MorbleCharacter3D::FromDescriptor(descriptor);
        ASSERT_TRUE(character);
        for (std::string_view name : standard) EXPECT_TRUE(character->GetAnimClip(name)) << name;
    }

    auto character = MorbleCharacter3D::FromGenes(FrostyGenes);
    ASSERT_TRUE(character);
    engine::GameObject* weapon = character->Root()->findDeep("Root_Weapon_R_JNT");
    ASSERT_NE(weapon, nullptr);
    // A copy of the pose before playing, for comparison once the clip has moved the joint.
    const glm::quat rest = weapon->transform().localRotation();
    const auto player = character->Playable();
    const auto track = player->Play(WeaponAnimNames::AxeAttack, {}, false);
    ASSERT_TRUE(track);
    step(12);
    // The dot product of two unit quaternions is the cosine of half the angle between them. The
    // absolute value is needed because q and -q are the same rotation. Below 0.999 the half angle
    // exceeds about 2.6 degrees, so the joint has turned by more than about 5.
    EXPECT_LT(std::abs(glm::dot(weapon->transform().localRotation(), rest)), 0.999f);
    // The full duration plus a margin, on top of the steps already taken, brings the clip past its
    // end, and the player must then hold no track.
    runFor(player->GetDuration(WeaponAnimNames::AxeAttack) + 0.1);
    EXPECT_EQ(player->CurrentTrack(), nullptr);

    MorbleWeaponAnims::Unregister(catalog.get());
    // The character was built while the clips were registered, yet it loses this one, so it looks
    // clips up in the registry when asked and keeps no copy.
    EXPECT_FALSE(character->GetAnimClip(WeaponAnimNames::AxeAttack));
    EXPECT_TRUE(character->GetAnimClip(WeaponAnimNames::AttackHead));  // baked into the body
}

TEST_F(WeaponAnimsTest, ACatalogueFileWithStrangeRecordsKeepsWhatItCan) {
    const auto clip = Clip("c");
    // Resolves a clip reference by its clip name alone and ignores the model, so the parser is
    // tested without reading model files.
    const auto find = [&](const MorbleClipRef& ref) { return ref.clip == "Known" ? clip : nullptr; };
    struct Case {
        const char* what;
        const char* text;
    };
    const Case refused[] = {{"not an object", "[]"}, {"no bodies", "{}"}, {"bodies not a list", R"({"bodies":3})"}};
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        EXPECT_EQ(MorbleWeaponAnimCatalog::FromJson(nlohmann::json::parse(c.text), find), nullptr);
        EXPECT_TRUE(log.contains(LogLevel::Warning, "[MorbleWeaponAnimCatalog] The document has no list of bodies."));
    }

    // A fresh capture, so the warnings of the refused documents are not counted here.
    LogCapture log;
    const auto catalog = MorbleWeaponAnimCatalog::FromJson(nlohmann::json::parse(R"({"bodies":[
        {"body":"Sumo","animations":[{"name":"AxeIdle","clip":{"model":"m","clip":"Known"}},
                                     {"name":"AxeRun","clip":{"model":"m","clip":"Missing"}},
                                     {"name":"AxeWalk"}, 7]},
        {"body":"Dragon","animations":[]}, {"body":99}, "x",
        {"body":2}]})"),
                                                           find);
    ASSERT_TRUE(catalog);
    // Of the five records, Sumo and the number 2 are kept. Dragon, 99 and the bare string are
    // dropped.
    ASSERT_EQ(catalog->bodies.size(), 2u);
    EXPECT_EQ(catalog->bodies[0].body, MorbleBodyType::Sumo);
    // The three named entries stay even when their clip is missing or unresolved, with a null
    // clip; only the bare 7 is dropped. Keeping them matters because unregistering goes by name.
    ASSERT_EQ(catalog->bodies[0].animations.size(), 3u);
    EXPECT_EQ(catalog->bodies[0].animations[0].clip, clip);
    EXPECT_EQ(catalog->bodies[0].animations[1].name, "AxeRun");
    EXPECT_EQ(catalog->bodies[0].animations[1].clip, nullptr);
    EXPECT_EQ(catalog->bodies[0].animations[2].clip, nullptr);
    // A body may be given as a number as well as a name, and a record without an animations list
    // is still kept.
    EXPECT_EQ(catalog->bodies[1].body, static_cast<MorbleBodyType>(2));
    // The dropped records share a single warning, and the clip that could not be resolved adds
    // none.
    EXPECT_EQ(log.count(LogLevel::Warning), 1u);
    EXPECT_TRUE(log.contains("[MorbleWeaponAnimCatalog] Body records of an unknown body type were skipped."));
}
