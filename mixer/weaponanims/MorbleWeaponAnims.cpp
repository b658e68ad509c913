/*
 * Copies clips from a catalogue into a factory and takes them out again, one body record at a
 * time, and ties both to a scene object's lifetime. Adding hands over a whole filtered list, while
 * removal goes name by name. Nothing here remembers what was added, so removal walks the same
 * catalogue again. The component passes no factory, so the default one must be installed before it
 * awakes.
 */
#include "mixer/weaponanims/MorbleWeaponAnims.h"

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "mixer/catalog/MorbleCatalogRecords.h"
#include "mixer/factory/MorbleFactory.h"

namespace Halvane::MorbleMixer3D::WeaponAnims {

// The catalogue is checked before the factory, so with both missing only the warning is logged.
void MorbleWeaponAnims::Register(const MorbleWeaponAnimCatalog* catalog, MorbleFactory* factory) {
    if (!factory) factory = MorbleFactory::Default().get();
    if (!catalog) {
        engine::Log::warning("[MorbleWeaponAnims] Register called with a null catalog.");
        return;
    }
    if (!factory) {
        engine::Log::error(
            "[MorbleWeaponAnims] No MorbleFactory to register with. Assign MorbleFactory.Default (e.g. via "
            "MorbleMixerInitializer) before registering weapon animations.");
        return;
    }
    for (const MorbleWeaponAnimBody& record : catalog->bodies) {
        std::vector<MorbleNamedClip> clips;
        // Half-filled entries are dropped singly: of {"AxeIdle", clip}, {"", clip} and {"AxeRun",
        // no clip} only the first is passed on.
        for (const MorbleWeaponAnimEntry& entry : record.animations)
            if (!entry.name.empty() && entry.clip) clips.push_back({entry.name, entry.clip});
        // The list dies at the end of this pass, so the factory may use the pointer only during
        // the call. Two records of one body make two calls.
        factory->RegisterAnimations(record.body, &clips);
    }
}

void MorbleWeaponAnims::Unregister(const MorbleWeaponAnimCatalog* catalog, MorbleFactory* factory) {
    if (!factory) factory = MorbleFactory::Default().get();
    if (!catalog || !factory) return;
    // Only body and name are passed, not the clip, so this cannot tell apart clips that two
    // catalogues registered under one name.
    for (const MorbleWeaponAnimBody& record : catalog->bodies)
        for (const MorbleWeaponAnimEntry& entry : record.animations)
            if (!entry.name.empty()) factory->UnregisterAnimation(record.body, entry.name);
}

void MorbleWeaponAnimInitializer::awake() {
    if (!_catalog) {
        engine::Log::error("[MorbleWeaponAnimInitializer] MorbleWeaponAnimInitializer on '" + gameObject().name() +
                           "' has no catalog assigned.");
        return;
    }
    MorbleWeaponAnims::Register(_catalog.get());
}

// The default factory is looked up anew here, so this undoes awake only while the same factory
// stays installed.
void MorbleWeaponAnimInitializer::onDestroy() {
    if (_catalog) MorbleWeaponAnims::Unregister(_catalog.get());
}

const std::vector<std::string_view>& WeaponAnimNames::All() {
    // Built once, on the first call, then shared. The list is kept by hand: a constant added to
    // the struct must be added here too.
    static const std::vector<std::string_view> names{
        AxeAttack,
        AxeIdle,
        AxeRun,
        AxeSkill,
        AxeWalk,
        BowAttack,
        BowIdle,
        BowRun,
        BowSkill,
        BowWalk,
        BrushAttack,
        BrushIdle,
        BrushRun,
        BrushWalk,
        CannonAttack,
        CannonIdle,
        CannonRun,
        CannonSkill,
        CannonWalk,
        DaggerAttack,
        DaggerIdle,
        DaggerRun,
        DaggerSkill,
        DaggerWalk,
        FlagAttack,
        FlagIdle,
        FlagRun,
        FlagSkill,
        FlagWalk,
        FluteAttack,
        FluteIdle,
        FluteRun,
        FluteSkill,
        FluteWalk,
        GauntletAttack,
        GauntletIdle,
        GauntletRun,
        GauntletSkill,
        GauntletWalk,
        HammerAttack,
        HammerIdle,
        HammerRun,
        HammerSkill,
        HammerWalk,
        LanternAttack,
        LanternIdle,
        LanternRun,
        LanternSkill,
        LanternWalk,
        MalaAttack,
        MalaIdle,
        MalaRun,
        MalaSkill,
        MalaWalk,
        SpearAttack,
        SpearIdle,
        SpearRun,
        SpearSkill,
        SpearWalk,
        StaffAttack,
        StaffIdle,
        StaffRun,
        StaffSkill,
        StaffWalk,
        SwordAttack,
        SwordIdle,
        SwordRun,
        SwordSkill,
        SwordWalk,
        TalismanAttack,
        TalismanIdle,
        TalismanRun,
        TalismanSkill,
        TalismanWalk,
        TomeAttack,
        TomeIdle,
        TomeRun,
        TomeSkill,
        TomeWalk,
        WhipAttack,
        WhipIdle,
        WhipRun,
        WhipSkill,
        WhipWalk,
        AttackCombo,
        AttackHead,
        AttackRange,
        CutTree,
        HitTree,
        IdleCarryItem,
        IdleGetHit,
        LootItem,
        PourWater,
        Shoveling,
        StoneHarvest,
        SwordAttackv2,
        SwordSkill2};
    return names;
}

}  // namespace Halvane::MorbleMixer3D::WeaponAnims
