// Weapon and action clips registered per body type from a catalogue, with the factory's
// registry as the only state.
#include <gtest/gtest.h>

#include <algorithm>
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
    catalog.bodies.push_back({MorbleBodyType::Sumo, {{"AxeAttack", first}, {"", Clip("unnamed")}}});
    catalog.bodies.push_back({MorbleBodyType::Sumo, {{"axeattack", second}, {"LootItem", nullptr}}});
    catalog.bodies.push_back({MorbleBodyType::Fuzzy, {{"LanternIdle", lantern}}});
    MorbleWeaponAnims::Register(&catalog, factory.get());
    EXPECT_EQ(factory->Catalog().GetRegisteredAnimClip(MorbleBodyType::Sumo, "AxeAttack"), second);
    EXPECT_EQ(factory->Catalog().GetRegisteredAnimClip(MorbleBodyType::Sumo, "LootItem"), nullptr);
    EXPECT_EQ(factory->Catalog().GetRegisteredAnimClip(MorbleBodyType::Fuzzy, "LanternIdle"), lantern);
    EXPECT_EQ(factory->Catalog().GetRegisteredAnimClip(MorbleBodyType::Normal, "LanternIdle"), nullptr);

    // An entry without a clip still takes out what the factory holds under its name.
    factory->RegisterAnimation(MorbleBodyType::Sumo, "LootItem", first);
    MorbleWeaponAnims::Unregister(&catalog, factory.get());
    EXPECT_EQ(factory->Catalog().GetRegisteredAnimClip(MorbleBodyType::Sumo, "AxeAttack"), nullptr);
    EXPECT_EQ(factory->Catalog().GetRegisteredAnimClip(MorbleBodyType::Sumo, "LootItem"), nullptr);
    EXPECT_EQ(factory->Catalog().GetRegisteredAnimClip(MorbleBodyType::Fuzzy, "LanternIdle"), nullptr);
}

TEST_F(WeaponAnimsTest, WithoutACatalogueOrAFactoryNothingIsRegisteredAndTheDefaultIsUsedOnceInstalled) {
    MorbleWeaponAnimCatalog catalog;
    const auto clip = Clip("c");
    catalog.bodies.push_back({MorbleBodyType::Normal, {{"HitTree", clip}}});
    {
        LogCapture log;
        MorbleWeaponAnims::Register(nullptr);
        EXPECT_TRUE(log.contains(LogLevel::Warning, "[MorbleWeaponAnims] Register called with a null catalog."));
        MorbleWeaponAnims::Register(&catalog);
        EXPECT_TRUE(log.contains(LogLevel::Error, "[MorbleWeaponAnims] No MorbleFactory to register with."));
        MorbleWeaponAnims::Unregister(&catalog);
        MorbleWeaponAnims::Unregister(nullptr);
        EXPECT_EQ(log.count(LogLevel::Error), 1u);
        EXPECT_EQ(log.count(LogLevel::Warning), 1u);
    }
    auto factory = InstallShipped();
    MorbleWeaponAnims::Register(&catalog);
    EXPECT_EQ(factory->Catalog().GetRegisteredAnimClip(MorbleBodyType::Normal, "HitTree"), clip);
}

TEST_F(WeaponAnimsTest, TheInitializerRegistersForItsObjectsLifetime) {
    auto factory = InstallShipped();
    auto catalog = std::make_shared<MorbleWeaponAnimCatalog>();
    const auto clip = Clip("c");
    catalog->bodies.push_back({MorbleBodyType::Curly, {{WeaponAnimNames::SwordSkill2.data(), clip}}});
    auto& object = engine::GameObject::create("WeaponAnims");
    object.add<MorbleWeaponAnimInitializer>(catalog);
    EXPECT_EQ(factory->Catalog().GetRegisteredAnimClip(MorbleBodyType::Curly, "SwordSkill2"), clip);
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
    EXPECT_EQ(std::set<std::string_view>(all.begin(), all.end()).size(), 97u);
    EXPECT_EQ(WeaponAnimNames::AxeAttack, "AxeAttack");
    EXPECT_EQ(WeaponAnimNames::BrushWalk, "BrushWalk");
    EXPECT_EQ(WeaponAnimNames::SwordAttackv2, "SwordAttackv2");
    // 84 weapon motions (the brush has no skill), then the 13 actions.
    EXPECT_EQ(all[83], "WhipWalk");
    EXPECT_EQ(all[84], "AttackCombo");
    EXPECT_EQ(std::count(all.begin(), all.end(), std::string_view("BrushSkill")), 0);
}
