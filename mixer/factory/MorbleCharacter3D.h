#pragma once
// The handle the game holds for one built 3D Morble: FromGenes is the entry point of the whole
// 3D path. The character adopts what a build of the installed factory made, owns the root with
// everything under it, the recoloured material clones and the merged meshes, can be rebuilt in
// place (same object, same place in the hierarchy), moves itself to an outline render layer,
// looks clips up for its animation player, and lets everything go in Dispose (or when it is
// destroyed).
//
// The clones and meshes are held by the root (MorbleOwnedAssets), so a root destroyed by
// someone else frees them too; Dispose then has nothing left to free. Main thread only.
#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/mesh/Pose.h"
#include "engine/mesh/Skeleton.h"
#include "engine/scene/Handle.h"
#include "mixer/animation/MorbleAnimator.h"
#include "mixer/animation/MorblePlayable.h"
#include "mixer/factory/MorbleFactory.h"

namespace Halvane::MorbleMixer3D {

class MorbleOwnedAssets;

class MorbleCharacter3D {
public:
    // Part types kept off the outline layer and merged apart.
    static constexpr std::array<MorblePartType, 2> OutlineExcludedPartTypes{MorblePartType::Eye, MorblePartType::Mouth};
    // Outline layer each new character gets when 0 or more, and the layer its excluded parts keep.
    static inline int32_t DefaultOutlineLayer = -1;
    static inline int32_t DefaultOutlineBaseLayer = 0;
    // Whether a build without caller options merges meshes.
    static inline bool DefaultCombineMeshes = true;

    // None (logged) without an installed factory or when the body cannot be built.
    static std::unique_ptr<MorbleCharacter3D> FromGenes(std::string_view genes,
                                                        const MorbleInstantiationParams* instantiationParams = nullptr);
    static std::unique_ptr<MorbleCharacter3D> FromDescriptor(const MorbleDescriptor& descriptor,
                                                             const MorbleInstantiationParams* instantiationParams = nullptr);

    ~MorbleCharacter3D();
    MorbleCharacter3D(const MorbleCharacter3D&) = delete;
    MorbleCharacter3D& operator=(const MorbleCharacter3D&) = delete;

    // None after Dispose or once someone else destroyed it.
    engine::GameObject* Root() const;
    engine::Transform* RightWeaponAttachPoint() const { return _rightWeapon.lock(); }
    engine::Transform* LeftWeaponAttachPoint() const { return _leftWeapon.lock(); }
    const MorbleDescriptor& Descriptor() const { return _descriptor; }
    const MorbleInstantiationParams& InstantiationParams() const { return _instantiationParams; }

    // The animation player, made on first use for the current root and kept until a rebuild
    // or Dispose (which dispose it; a player fetched before stays safe to hold and plays
    // nothing). It drives the body's joints every frame. Refuses, as programming faults:
    // no root (std::invalid_argument "character"); another animator already driving the root
    // (std::logic_error); an engine Animator with a state graph on the root (std::logic_error).
    std::shared_ptr<MorblePlayable> Playable();
    // A component animator for the current root, in place of the graph player (a root takes
    // one or the other). Its owner disposes it; the character does not keep it. Refuses as
    // MorbleAnimator's constructor does.
    std::unique_ptr<MorbleAnimator> CreateAnimator();

    // Rebuilds in place from other genes / another descriptor with the options of the last
    // build; a build that fails leaves the character as it was.
    void ApplyGenes(std::string_view genes);
    void ApplyDescriptor(const MorbleDescriptor& descriptor);
    // Adopts a build: the new root takes the old one's place (parent, sibling index, local
    // placement) and the outline layer in force. A result without a root is refused (logged).
    void ApplyBuild(MorbleFactory::MorbleBuildResult result);

    // Puts the whole hierarchy on outlineLayer and the outline-excluded objects on baseLayer.
    // Nothing without a root.
    void SetOutlineLayer(int32_t outlineLayer, int32_t baseLayer);
    int32_t OutlineLayer() const { return _outlineLayer; }
    int32_t OutlineBaseLayer() const { return _outlineBaseLayer; }

    // The body's baked clip of that name, else the one registered with the installed factory
    // for this body type; none for an empty name.
    std::shared_ptr<const engine::AnimationClip> GetAnimClip(std::string_view name) const;

    // Releases the player, the owned materials, then the owned meshes, then the root. Further
    // calls do nothing.
    void Dispose();

    static void SetLayerRecursively(engine::GameObject* object, int32_t layer) {
        MorbleFactory::SetLayerRecursively(object, layer);
    }

    // The objects kept off the outline layer that still exist.
    std::vector<engine::GameObject*> OutlineExcludedParts() const;
    // What the current build made; empty once the root is gone.
    const std::vector<std::shared_ptr<engine::Material>>& OwnedMaterials() const;
    const std::vector<std::shared_ptr<engine::Mesh>>& OwnedMeshes() const;

private:
    friend class MorbleFactory;
    MorbleCharacter3D(MorbleFactory::MorbleBuildResult result, std::weak_ptr<MorbleFactory> source);

    void Adopt(MorbleFactory::MorbleBuildResult& result);
    void DisposePlayable();
    void BindSkeleton(engine::GameObject& root);
    void ApplyPose();

    // Not saved: all of it belongs to the current build.
    MorbleInstantiationParams _instantiationParams;
    engine::Handle<engine::GameObject> _root;
    engine::Handle<engine::Transform> _rightWeapon;
    engine::Handle<engine::Transform> _leftWeapon;
    MorbleDescriptor _descriptor;
    std::shared_ptr<const MorbleBodyData> _bodyData;
    std::weak_ptr<MorbleFactory> _source;  // the factory that built the body, for its clips
    std::vector<engine::Handle<engine::GameObject>> _outlineExcludedParts;
    engine::Handle<MorbleOwnedAssets> _owned;
    int32_t _outlineLayer = -1;
    int32_t _outlineBaseLayer = 0;

    // The player and the body joints it moves.
    std::shared_ptr<MorblePlayable> _playable;
    engine::Skeleton _skeleton;
    std::vector<engine::Handle<engine::Transform>> _joints;
    engine::Pose _pose;
    engine::LifeToken _life;  // players fetched before may outlive the character
};

}  // namespace Halvane::MorbleMixer3D
