#pragma once
// Weapon and action clips authored per body type and added at run time: a catalogue lists
// them per body, Register hands each body's list to a factory (the installed one by default),
// so every character of that body finds them by name, and Unregister takes them back out.
// MorbleWeaponAnimInitializer does both for the lifetime of its object. WeaponAnimNames holds
// the standard clip names.
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/mesh/AnimationClip.h"
#include "engine/scene/Component.h"
#include "mixer/catalog/MorbleAssetRefs.h"
#include "mixer/genes/MorbleBodyType.h"

namespace Halvane::MorbleMixer3D {
class MorbleFactory;
}

namespace Halvane::MorbleMixer3D::WeaponAnims {

struct MorbleWeaponAnimEntry {
    std::string name;  // registered under this name
    std::shared_ptr<const engine::AnimationClip> clip;
};

struct MorbleWeaponAnimBody {
    MorbleBodyType body = MorbleBodyType::Normal;
    std::vector<MorbleWeaponAnimEntry> animations;
};

// The shipped catalogue is the file DefaultResourcePath: {"bodies": [{"body": type name or
// number, "animations": [{"name": clip name, "clip": {"model": resource path, "clip": name}}]}]}.
struct MorbleWeaponAnimCatalog {
    using ClipLookup = std::function<std::shared_ptr<const engine::AnimationClip>(const MorbleClipRef&)>;
    static constexpr std::string_view DefaultResourcePath = "Models/Morbles/MorbleWeaponAnimCatalog";

    // Body records in file order; a record of an unknown body type is skipped (warned once),
    // an entry whose clip `findClip` does not give keeps its name without a clip. None (logged)
    // when the document is not a catalogue.
    static std::shared_ptr<MorbleWeaponAnimCatalog> FromJson(const nlohmann::json& document, const ClipLookup& findClip);
    // The clips come from the factory's models.
    static std::shared_ptr<MorbleWeaponAnimCatalog> Load(MorbleFactory& factory,
                                                         std::string_view resourcePath = DefaultResourcePath);

    std::vector<MorbleWeaponAnimBody> bodies;
};

class MorbleWeaponAnims {
public:
    // Each body record's entries that have a name and a clip, in order, go to the factory's
    // RegisterAnimations (an empty list too); a later name replaces an earlier one of the same
    // body. A missing catalogue is warned about, a missing factory is an error.
    static void Register(const MorbleWeaponAnimCatalog* catalog, MorbleFactory* factory = nullptr);
    // Removes every named entry's clip from the factory, with or without a clip of its own.
    // Silent without a catalogue or a factory.
    static void Unregister(const MorbleWeaponAnimCatalog* catalog, MorbleFactory* factory = nullptr);
};

class MorbleWeaponAnimInitializer final : public engine::Component {
public:
    MorbleWeaponAnimInitializer() = default;
    explicit MorbleWeaponAnimInitializer(std::shared_ptr<const MorbleWeaponAnimCatalog> catalog)
        : _catalog(std::move(catalog)) {}

    const std::shared_ptr<const MorbleWeaponAnimCatalog>& Catalog() const { return _catalog; }

protected:
    void awake() override;
    void onDestroy() override;

private:
    // Saved (scene data):
    std::shared_ptr<const MorbleWeaponAnimCatalog> _catalog;
};

// The standard clip names, each equal to its own name: weapon motions, then actions.
struct WeaponAnimNames {
    static constexpr std::string_view AxeAttack = "AxeAttack";
    static constexpr std::string_view AxeIdle = "AxeIdle";
    static constexpr std::string_view AxeRun = "AxeRun";
    static constexpr std::string_view AxeSkill = "AxeSkill";
    static constexpr std::string_view AxeWalk = "AxeWalk";
    static constexpr std::string_view BowAttack = "BowAttack";
    static constexpr std::string_view BowIdle = "BowIdle";
    static constexpr std::string_view BowRun = "BowRun";
    static constexpr std::string_view BowSkill = "BowSkill";
    static constexpr std::string_view BowWalk = "BowWalk";
    static constexpr std::string_view BrushAttack = "BrushAttack";
    static constexpr std::string_view BrushIdle = "BrushIdle";
    static constexpr std::string_view BrushRun = "BrushRun";
    static constexpr std::string_view BrushWalk = "BrushWalk";
    static constexpr std::string_view CannonAttack = "CannonAttack";
    static constexpr std::string_view CannonIdle = "CannonIdle";
    static constexpr std::string_view CannonRun = "CannonRun";
    static constexpr std::string_view CannonSkill = "CannonSkill";
    static constexpr std::string_view CannonWalk = "CannonWalk";
    static constexpr std::string_view DaggerAttack = "DaggerAttack";
    static constexpr std::string_view DaggerIdle = "DaggerIdle";
    static constexpr std::string_view DaggerRun = "DaggerRun";
    static constexpr std::string_view DaggerSkill = "DaggerSkill";
    static constexpr std::string_view DaggerWalk = "DaggerWalk";
    static constexpr std::string_view FlagAttack = "FlagAttack";
    static constexpr std::string_view FlagIdle = "FlagIdle";
    static constexpr std::string_view FlagRun = "FlagRun";
    static constexpr std::string_view FlagSkill = "FlagSkill";
    static constexpr std::string_view FlagWalk = "FlagWalk";
    static constexpr std::string_view FluteAttack = "FluteAttack";
    static constexpr std::string_view FluteIdle = "FluteIdle";
    static constexpr std::string_view FluteRun = "FluteRun";
    static constexpr std::string_view FluteSkill = "FluteSkill";
    static constexpr std::string_view FluteWalk = "FluteWalk";
    static constexpr std::string_view GauntletAttack = "GauntletAttack";
    static constexpr std::string_view GauntletIdle = "GauntletIdle";
    static constexpr std::string_view GauntletRun = "GauntletRun";
    static constexpr std::string_view GauntletSkill = "GauntletSkill";
    static constexpr std::string_view GauntletWalk = "GauntletWalk";
    static constexpr std::string_view HammerAttack = "HammerAttack";
    static constexpr std::string_view HammerIdle = "HammerIdle";
    static constexpr std::string_view HammerRun = "HammerRun";
    static constexpr std::string_view HammerSkill = "HammerSkill";
    static constexpr std::string_view HammerWalk = "HammerWalk";
    static constexpr std::string_view LanternAttack = "LanternAttack";
    static constexpr std::string_view LanternIdle = "LanternIdle";
    static constexpr std::string_view LanternRun = "LanternRun";
    static constexpr std::string_view LanternSkill = "LanternSkill";
    static constexpr std::string_view LanternWalk = "LanternWalk";
    static constexpr std::string_view MalaAttack = "MalaAttack";
    static constexpr std::string_view MalaIdle = "MalaIdle";
    static constexpr std::string_view MalaRun = "MalaRun";
    static constexpr std::string_view MalaSkill = "MalaSkill";
    static constexpr std::string_view MalaWalk = "MalaWalk";
    static constexpr std::string_view SpearAttack = "SpearAttack";
    static constexpr std::string_view SpearIdle = "SpearIdle";
    static constexpr std::string_view SpearRun = "SpearRun";
    static constexpr std::string_view SpearSkill = "SpearSkill";
    static constexpr std::string_view SpearWalk = "SpearWalk";
    static constexpr std::string_view StaffAttack = "StaffAttack";
    static constexpr std::string_view StaffIdle = "StaffIdle";
    static constexpr std::string_view StaffRun = "StaffRun";
    static constexpr std::string_view StaffSkill = "StaffSkill";
    static constexpr std::string_view StaffWalk = "StaffWalk";
    static constexpr std::string_view SwordAttack = "SwordAttack";
    static constexpr std::string_view SwordIdle = "SwordIdle";
    static constexpr std::string_view SwordRun = "SwordRun";
    static constexpr std::string_view SwordSkill = "SwordSkill";
    static constexpr std::string_view SwordWalk = "SwordWalk";
    static constexpr std::string_view TalismanAttack = "TalismanAttack";
    static constexpr std::string_view TalismanIdle = "TalismanIdle";
    static constexpr std::string_view TalismanRun = "TalismanRun";
    static constexpr std::string_view TalismanSkill = "TalismanSkill";
    static constexpr std::string_view TalismanWalk = "TalismanWalk";
    static constexpr std::string_view TomeAttack = "TomeAttack";
    static constexpr std::string_view TomeIdle = "TomeIdle";
    static constexpr std::string_view TomeRun = "TomeRun";
    static constexpr std::string_view TomeSkill = "TomeSkill";
    static constexpr std::string_view TomeWalk = "TomeWalk";
    static constexpr std::string_view WhipAttack = "WhipAttack";
    static constexpr std::string_view WhipIdle = "WhipIdle";
    static constexpr std::string_view WhipRun = "WhipRun";
    static constexpr std::string_view WhipSkill = "WhipSkill";
    static constexpr std::string_view WhipWalk = "WhipWalk";
    static constexpr std::string_view AttackCombo = "AttackCombo";
    static constexpr std::string_view AttackHead = "AttackHead";
    static constexpr std::string_view AttackRange = "AttackRange";
    static constexpr std::string_view CutTree = "CutTree";
    static constexpr std::string_view HitTree = "HitTree";
    static constexpr std::string_view IdleCarryItem = "IdleCarryItem";
    static constexpr std::string_view IdleGetHit = "IdleGetHit";
    static constexpr std::string_view LootItem = "LootItem";
    static constexpr std::string_view PourWater = "PourWater";
    static constexpr std::string_view Shoveling = "Shoveling";
    static constexpr std::string_view StoneHarvest = "StoneHarvest";
    static constexpr std::string_view SwordAttackv2 = "SwordAttackv2";
    static constexpr std::string_view SwordSkill2 = "SwordSkill2";

    // All of them, in the order above.
    static const std::vector<std::string_view>& All();
};

}  // namespace Halvane::MorbleMixer3D::WeaponAnims
