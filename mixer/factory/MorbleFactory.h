#pragma once
// The 3D creature catalogue and its builder. It owns a MorbleCatalog (bodies, parts, add-ons,
// colours, the registry of extra clips) and the models the catalogue names, and turns a
// MorbleDescriptor into scene objects: the body at the scene root, each part model at its
// joint ("Root_" + rig name + "_JNT"; weapons hang from "Weapon_R" / "Weapon_L"), the add-ons,
// the materials recoloured through clones (so the catalogue's shared materials never
// change), and optionally the skinned meshes merged per render layer.
//
// One factory is installed as Default; every build of MorbleCharacter3D goes through it and
// nothing builds before one is installed. The factory and the characters it makes live in
// one target because each needs the other. Factories are shared (Create, Load): characters
// keep a weak reference to the one that built them for its body clips. Main thread only.
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/mesh/AnimationClip.h"
#include "engine/mesh/Material.h"
#include "engine/mesh/Mesh.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "mixer/assets/MorbleModelCache.h"
#include "mixer/catalog/MorbleAttachPoints.h"
#include "mixer/catalog/MorbleCatalog.h"
#include "mixer/catalog/MorbleInstantiationParams.h"
#include "mixer/genes/MorbleDescriptor.h"

namespace Halvane::MorbleMixer3D {

class MorbleCharacter3D;

class MorbleFactory : public std::enable_shared_from_this<MorbleFactory> {
public:
    // What one build made. A failed build has no root and nothing else. The root's
    // MorbleOwnedAssets holds the owned materials and meshes for as long as the root lives.
    struct MorbleBuildResult {
        engine::Handle<engine::GameObject> root;
        engine::Handle<engine::Transform> rightWeaponAttachPoint;
        engine::Handle<engine::Transform> leftWeaponAttachPoint;
        std::shared_ptr<const MorbleBodyData> bodyData;
        std::vector<engine::Handle<engine::GameObject>> outlineExcludedParts;
        std::vector<std::shared_ptr<engine::Material>> ownedMaterials;
        std::vector<std::shared_ptr<engine::Mesh>> ownedMeshes;
        MorbleDescriptor coercedDescriptor;
        MorbleInstantiationParams mergedParams;
    };

    static std::shared_ptr<MorbleFactory> Create(MorbleCatalog catalog);
    // The catalogue file at that resource path; nothing (logged) when it cannot be read.
    static std::shared_ptr<MorbleFactory> Load(std::string_view resourcePath = MorbleCatalog::DefaultResourcePath);

    // The factory all static builds use; none until one is installed.
    static const std::shared_ptr<MorbleFactory>& Default();
    static void SetDefault(std::shared_ptr<MorbleFactory> factory);

    // Enabling builds the catalogue's lookups; disabling drops them and the registered clips.
    void OnEnable() { _catalog.BuildLookups(); }
    void OnDisable() { _catalog.Disable(); }
    void BuildLookups() { _catalog.BuildLookups(); }
    void SetupEmpty() { _catalog.SetupEmpty(); }
    void ClearCache() { _catalog.ClearCache(); }
    MorbleCatalog& Catalog() { return _catalog; }
    MorbleModelCache& Models() { return _models; }

    bool HasPart(std::string_view className, int32_t variant, int32_t skin, int32_t level, MorblePartType type) {
        return _catalog.HasPart(className, variant, skin, level, type);
    }
    bool TryResolvePart(const MorblePartDescriptor& part, const MorblePartEntry*& entry, int32_t& skin,
                        int32_t& level) {
        return _catalog.TryResolvePart(part, entry, skin, level);
    }
    static MorbleDescriptor CoerceDescriptor(const MorbleDescriptor& descriptor) {
        return MorbleCatalog::CoerceDescriptor(descriptor);
    }
    // The joints by rig type and the weapon joints among the active objects under the root.
    static MorbleAttachPoints::Joints CollectAttachPoints(engine::GameObject& root);
    // The object and all its descendants, inactive ones too; nothing for no object.
    static void SetLayerRecursively(engine::GameObject* object, int32_t layer);

    // `instantiationParams` may be null: the catalogue's defaults apply and meshes are merged
    // exactly when MorbleCharacter3D::DefaultCombineMeshes says so.
    MorbleBuildResult Build(const MorbleDescriptor& descriptor, const MorbleInstantiationParams* instantiationParams);
    // A character adopting a build; none when the body cannot be built.
    std::unique_ptr<MorbleCharacter3D> CreateCharacter(const MorbleDescriptor& descriptor,
                                                       const MorbleInstantiationParams* instantiationParams);

    // A clip the catalogue names (a body's baked clip); none (warned once) when it is missing.
    std::shared_ptr<const engine::AnimationClip> FindClip(const MorbleClipRef& clip) { return _models.FindClip(clip); }

    // The registry of extra clips per body (names compared ignoring case).
    void RegisterAnimations(MorbleBodyType body, const std::vector<MorbleNamedClip>* clips) {
        _catalog.RegisterAnimations(body, clips);
    }
    void RegisterAnimation(MorbleBodyType body, std::string_view name, std::shared_ptr<const engine::AnimationClip> clip) {
        _catalog.RegisterAnimation(body, name, std::move(clip));
    }
    bool UnregisterAnimation(MorbleBodyType body, std::string_view name) { return _catalog.UnregisterAnimation(body, name); }
    void ClearRegisteredAnimations() { _catalog.ClearRegisteredAnimations(); }
    void ClearRegisteredAnimations(MorbleBodyType body) { _catalog.ClearRegisteredAnimations(body); }
    std::shared_ptr<const engine::AnimationClip> GetRegisteredAnimClip(MorbleBodyType body, std::string_view name) const {
        return _catalog.GetRegisteredAnimClip(body, name);
    }

private:
    explicit MorbleFactory(MorbleCatalog catalog);

    std::shared_ptr<const MorbleBodyData> SharedBody(const MorbleBodyData* body) const;
    void PlaceParts(const MorbleDescriptor& descriptor, const MorbleInstantiationParams& params,
                    const MorbleAttachPoints::Joints& joints, std::vector<engine::Handle<engine::GameObject>>& excluded);
    std::vector<std::shared_ptr<engine::Material>> Colorize(engine::GameObject& root, int32_t colorVariant);

    // Saved (the catalogue file):
    MorbleCatalog _catalog;
    // Not saved: the catalogue's models, loaded on first use.
    MorbleModelCache _models;
};

}  // namespace Halvane::MorbleMixer3D
