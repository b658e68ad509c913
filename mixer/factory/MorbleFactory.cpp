/*
 * Builds creatures from a catalogue. Build coerces the descriptor, instantiates the body, hangs
 * part models on its rig joints, swaps in recoloured material clones and optionally merges the
 * meshes; each step works on what the previous one left in the hierarchy, so their order matters.
 * A missing body ends the build with an empty result, while a missing part or joint is logged and
 * skipped. CreateCharacter wraps a successful result in a character. The process-wide default
 * factory also lives here and is emptied by a registered global reset.
 */
#include "mixer/factory/MorbleFactory.h"

#include <map>
#include <unordered_set>
#include <utility>

#include "engine/globals/GlobalResets.h"
#include "engine/log/Log.h"
#include "engine/render3d/ModelInstantiator.h"
#include "engine/render3d/Renderer.h"
#include "mixer/catalog/MorbleColorParser.h"
#include "mixer/catalog/MorblePartKeys.h"
#include "mixer/factory/MorbleCharacter3D.h"
#include "mixer/factory/MorbleOwnedAssets.h"
#include "mixer/factory/MorbleSceneCombiner.h"
#include "mixer/factory/MorbleShaders.h"

namespace Halvane::MorbleMixer3D {

namespace {

// A local static is created on first use, so code running during static initialisation can call
// this too.
std::shared_ptr<MorbleFactory>& DefaultSlot() {
    static std::shared_ptr<MorbleFactory> factory;
    return factory;
}

// "{0:00}": at least two digits, a minus sign in front of them.
std::string TwoDigits(int32_t value) {
    // Widened before negating, because the lowest int32_t has no positive counterpart in 32 bits.
    // 7 gives "07", -3 gives "-03" and 123 stays "123".
    const int64_t magnitude = value < 0 ? -int64_t{value} : int64_t{value};
    std::string digits = std::to_string(magnitude);
    if (digits.size() < 2) digits.insert(0, "0");
    return value < 0 ? "-" + digits : digits;
}

bool IsOutlineExcluded(MorblePartType type) {
    for (MorblePartType t : MorbleCharacter3D::OutlineExcludedPartTypes)
        if (t == type) return true;
    return false;
}

// The first enabled renderer on an active object of the subtree, in hierarchy order.
engine::Renderer* FirstActiveRenderer(engine::GameObject& object) {
    for (engine::Renderer* r : object.getAllInChildren<engine::Renderer>(false))
        if (r->enabled()) return r;
    return nullptr;
}

std::shared_ptr<engine::Material> AddonMaterial(const MorbleAddonEntry& addon, const MorbleTemplateRef& rigTemplate) {
    // A lone material applies whatever its name. With several, the one named like the rig's
    // template is taken; a null result makes the caller keep the model's own material.
    if (addon.materials.size() == 1) return addon.materials.front().material;
    for (const MorbleAddonMaterial& m : addon.materials)
        if (m.name == rigTemplate.name() && m.material) return m.material;
    return nullptr;
}

bool SameValues(const engine::Material& a, const engine::Material& b) {
    // Name and shader are left out because Colorize compares only materials already grouped by
    // both.
    return a.colors() == b.colors() && a.floats() == b.floats() && a.textures() == b.textures() &&
           a.renderQueue() == b.renderQueue();
}

}  // namespace

MorbleFactory::MorbleFactory(MorbleCatalog catalog) : _catalog(std::move(catalog)) {}

std::shared_ptr<MorbleFactory> MorbleFactory::Create(MorbleCatalog catalog) {
    // Must be owned by a shared_ptr, since CreateCharacter hands out weak_from_this, which is
    // empty for an object without such an owner.
    std::shared_ptr<MorbleFactory> factory(new MorbleFactory(std::move(catalog)));
    factory->OnEnable();
    return factory;
}

std::shared_ptr<MorbleFactory> MorbleFactory::Load(std::string_view resourcePath) {
    auto catalog = MorbleCatalog::Load(resourcePath);
    if (!catalog) return nullptr;  // the catalogue has said why
    return Create(std::move(*catalog));
}

const std::shared_ptr<MorbleFactory>& MorbleFactory::Default() { return DefaultSlot(); }
void MorbleFactory::SetDefault(std::shared_ptr<MorbleFactory> factory) { DefaultSlot() = std::move(factory); }

MorbleAttachPoints::Joints MorbleFactory::CollectAttachPoints(engine::GameObject& root) {
    return MorbleAttachPoints::Collect(root);
}

void MorbleFactory::SetLayerRecursively(engine::GameObject* object, int32_t layer) {
    if (object) object->setLayerRecursively(layer);
}

// Finds the shared owner of a body known only by raw pointer, matched by address, so a character
// can hold the data on its own account. A pointer from outside the catalogue gives null.
std::shared_ptr<const MorbleBodyData> MorbleFactory::SharedBody(const MorbleBodyData* body) const {
    for (const MorbleBodyEntry& entry : _catalog._bodies)
        if (entry.data.get() == body) return entry.data;
    return nullptr;
}

MorbleFactory::MorbleBuildResult MorbleFactory::Build(const MorbleDescriptor& descriptor,
                                                      const MorbleInstantiationParams* instantiationParams) {
    MorbleShaders::Register();  // the catalogue's materials name them
    MorbleDescriptor coerced = CoerceDescriptor(descriptor);
    // The catalogue's defaults are the base when it has them, otherwise the struct's own values;
    // the caller's options are merged over that.
    const MorbleInstantiationParams base = _catalog._defaultInstantiationParams.value_or(MorbleInstantiationParams{});
    MorbleInstantiationParams merged = base.Merge(instantiationParams);

    const std::string bodyName(ToString(coerced.body));
    const MorbleBodyData* body = _catalog.FindBody(coerced.body);
    if (!body) {
        engine::Log::error("[MorbleFactory] Cannot find body " + bodyName + ".");
        return {};
    }
    const MorbleModelCache::Template bodyTemplate = _models.FindTemplate(body->prefab);
    // Created without a parent; ApplyBuild or the caller decides where it goes.
    engine::GameObject* root =
        bodyTemplate ? engine::instantiateNode(*bodyTemplate.model, bodyTemplate.node, nullptr).root : nullptr;
    if (!root) {
        engine::Log::error("[MorbleFactory] Body prefab for " + bodyName + " is missing.");
        return {};
    }

    // Collected while the hierarchy holds only the body, so joints inside part models added later
    // cannot be mistaken for the body's.
    const MorbleAttachPoints::Joints joints = CollectAttachPoints(*root);
    std::vector<engine::Handle<engine::GameObject>> excluded;
    PlaceParts(coerced, merged, joints, excluded);
    // After the parts, so their materials and those of add-ons are recoloured too, and before
    // merging, which gains from renderers sharing one clone.
    std::vector<std::shared_ptr<engine::Material>> materials = Colorize(*root, coerced.colorVariant);

    std::vector<std::shared_ptr<engine::Mesh>> meshes;
    // Read from the caller's options, not the merged ones: without caller options the static
    // default decides, and the catalogue's flag has no say.
    const bool combine = instantiationParams ? instantiationParams->combineMeshes : MorbleCharacter3D::DefaultCombineMeshes;
    if (combine) {
        std::vector<engine::Handle<engine::GameObject>> mergedExcluded;
        // Merging replaces renderers, so the excluded list is rebuilt from the merged objects
        // flagged as excluded plus the parts that still hold a renderer.
        for (const CombinedRenderer& c : MorbleSceneCombiner::Combine(*root, &excluded)) {
            meshes.push_back(c.Mesh);
            if (const auto* r = c.Renderer.lock(); r && c.IsOutlineExcluded) mergedExcluded.push_back(r->gameObject().handle());
        }
        // Parts whose renderers could not be merged still draw on their own, and stay excluded.
        for (const auto& part : excluded)
            if (engine::GameObject* o = part.lock(); o && !o->destroyed() && !o->getAllInChildren<engine::Renderer>(true).empty())
                mergedExcluded.push_back(part);
        // A part left without renderers drops off the list here; its merged object stands in for
        // it.
        excluded = std::move(mergedExcluded);
    }

    auto& owned = root->add<MorbleOwnedAssets>();
    // Copied, because the same lists are moved into the result below. Until a character adopts
    // that result, the root already holds the assets and frees them if it is destroyed.
    owned.materials = materials;
    owned.meshes = meshes;

    MorbleBuildResult result;
    result.root = root->handle();
    // A body without this joint leaves the handle empty, and the character's accessor then gives
    // null.
    if (joints.rightWeapon) result.rightWeaponAttachPoint = engine::transformHandle(joints.rightWeapon->gameObject());
    if (joints.leftWeapon) result.leftWeaponAttachPoint = engine::transformHandle(joints.leftWeapon->gameObject());
    result.bodyData = SharedBody(body);
    result.outlineExcludedParts = std::move(excluded);
    result.ownedMaterials = std::move(materials);
    result.ownedMeshes = std::move(meshes);
    result.coercedDescriptor = std::move(coerced);
    result.mergedParams = std::move(merged);
    return result;
}

void MorbleFactory::PlaceParts(const MorbleDescriptor& descriptor, const MorbleInstantiationParams& params,
                               const MorbleAttachPoints::Joints& joints,
                               std::vector<engine::Handle<engine::GameObject>>& excluded) {
    for (const MorblePartDescriptor& part : descriptor.parts) {
        const MorblePartEntry* entry = nullptr;
        int32_t skin = 0, level = 0;
        // skin and level are filled in by the lookup and later form the add-on key, while the
        // warning prints the values the descriptor asked for.
        if (!_catalog.TryResolvePart(part, entry, skin, level) || !entry || !entry->rigs) {
            engine::Log::warning("[MorbleFactory] No asset for " + part.className + TwoDigits(part.variant) + " " +
                                 std::string(ToString(part.type)) + " (skin=" + std::to_string(part.skin) +
                                 ", level=" + std::to_string(part.level) + "). Part skipped.");
            continue;
        }
        const MorbleInstantiationParams::PartLayerOverride* layer = params.FindOverride(part.type);
        const bool outlineExcluded = IsOutlineExcluded(part.type);
        // Begun anew for each part, so two parts using the same rig type each get their add-on
        // models.
        std::unordered_set<int32_t> placedRigs;

        for (const MorbleRigData& rig : *entry->rigs) {
            const std::string rigName(ToString(rig.type));
            engine::Transform* joint = joints.joint(rig.type);
            if (!joint) {
                engine::Log::error("[MorbleFactory] Cannot find attach point for " + rigName + ".");
                // Gives up this rig only; the part's other rigs are still placed.
                continue;
            }
            if (rig.prefab.empty()) continue;
            const MorbleModelCache::Template t = _models.FindTemplate(rig.prefab);
            if (!t) continue;  // the cache has said what is missing
            engine::GameObject* instance = engine::instantiateNode(*t.model, t.node, &joint->gameObject()).root;
            if (!instance) continue;
            instance->setName(entry->name + "_" + rigName);
            // Recorded as a handle because merging may destroy the object before Build goes
            // through the list again.
            if (outlineExcluded) excluded.push_back(instance->handle());
            if (layer) SetLayerRecursively(instance, layer->layer);

            const MorbleAddonEntry* addon =
                _catalog.FindAddon(MorblePartKeys::AddonKey(part.className, rig.type, part.variant, skin, level));
            // Only the first active renderer takes the add-on material. It is the catalogue's
            // shared one at this point; Colorize later puts a clone in its place when the colour
            // variant is known.
            if (addon)
                if (engine::Renderer* renderer = FirstActiveRenderer(*instance))
                    if (auto material = AddonMaterial(*addon, rig.prefab)) renderer->setSharedMaterial(std::move(material));

            // An add-on's own models appear once per rig type, however many rigs share it.
            const bool firstOfRig = placedRigs.insert(static_cast<int32_t>(rig.type)).second;
            // Rigs skipped above do not reach the insert, so the extra models hang on the first
            // rig of a type that was really placed. With two rigs of one type, both get the part
            // model and only the first gets the extras.
            if (!addon || !firstOfRig) continue;
            for (const MorbleTemplateRef& extra : addon->prefabs) {
                if (extra.empty()) continue;
                if (const MorbleModelCache::Template e = _models.FindTemplate(extra))
                    engine::instantiateNode(*e.model, e.node, &joint->gameObject());
            }
        }
    }
}

std::vector<std::shared_ptr<engine::Material>> MorbleFactory::Colorize(engine::GameObject& root, int32_t colorVariant) {
    std::vector<std::shared_ptr<engine::Material>> owned;
    const MorbleColorVariant* color = _catalog.FindColor(colorVariant);
    // An unknown variant leaves the source materials on the renderers, and the character then owns
    // no clones.
    if (!color) return owned;
    const glm::vec4 primary = MorbleColorParser::ParseCatalogColor(color->primary1);
    const glm::vec4 secondary = MorbleColorParser::ParseCatalogColor(color->primary2);

    // Every part model loads its own copy of the same named materials; one clone per name and
    // shader lets the combiner fold all of a character's skin into one sub-mesh. A source whose
    // values differ from the one already cloned under its name gets a clone of its own.
    struct Cloned {
        std::shared_ptr<engine::Material> source;
        std::shared_ptr<engine::Material> clone;
    };
    std::map<std::pair<std::string, std::string>, std::vector<Cloned>> clones;
    const auto cloneOf = [&](const std::shared_ptr<engine::Material>& source) {
        std::vector<Cloned>& named = clones[{source->name(), source->shaderName()}];
        // Compared with the stored source, not the clone, whose colours have already changed.
        // Given three materials of one name and shader, two with equal values and one with a
        // different float, the first two share a clone and the third gets a second one.
        for (const Cloned& c : named)
            if (c.source == source || SameValues(*c.source, *source)) return c.clone;
        std::shared_ptr<engine::Material> clone = source->clone();
        // Set explicitly, so the clone bears the source's name whatever clone() calls it.
        clone->setName(source->name());
        clone->setColor("_PrimaryColor", primary);
        clone->setColor("_SecondaryColor", secondary);
        // Added only where a clone is made, so each appears once however many slots use it.
        owned.push_back(clone);
        named.push_back({source, clone});
        return clone;
    };
    // Inactive objects are included, so a part switched on later already has its colours.
    for (engine::Renderer* renderer : root.getAllInChildren<engine::Renderer>(true)) {
        std::vector<std::shared_ptr<engine::Material>> slots = renderer->sharedMaterials();
        bool changed = false;
        // Empty slots are kept in place, because a material's position in the list ties it to a
        // sub-mesh.
        for (std::shared_ptr<engine::Material>& slot : slots)
            if (slot) {
                slot = cloneOf(slot);
                changed = true;
            }
        if (changed) renderer->setSharedMaterials(std::move(slots));
    }
    return owned;
}

std::unique_ptr<MorbleCharacter3D> MorbleFactory::CreateCharacter(const MorbleDescriptor& descriptor,
                                                                  const MorbleInstantiationParams* instantiationParams) {
    MorbleBuildResult result = Build(descriptor, instantiationParams);
    if (!result.root) return nullptr;
    // The character gets only a weak reference and does not keep the factory alive; once it is
    // gone, clip lookups turn to the installed default.
    std::unique_ptr<MorbleCharacter3D> character(new MorbleCharacter3D(std::move(result), weak_from_this()));
    // A negative default leaves the layers as the build set them. The call follows construction
    // because it works on the adopted root and its excluded parts.
    if (MorbleCharacter3D::DefaultOutlineLayer >= 0)
        character->SetOutlineLayer(MorbleCharacter3D::DefaultOutlineLayer, MorbleCharacter3D::DefaultOutlineBaseLayer);
    return character;
}

}  // namespace Halvane::MorbleMixer3D

namespace {
// The variable exists for its initialiser, which registers the reset at program start. The reset
// drops the slot's reference, so a factory held elsewhere lives on but is no longer the default.
[[maybe_unused]] const bool kResetRegistered =
    engine::GlobalResets::add(engine::ResetStage::Services, "Halvane::MorbleMixer3D::MorbleFactory", [] { Halvane::MorbleMixer3D::MorbleFactory::SetDefault(nullptr); });
}  // namespace
