/*
 * Keeps a game-held character object stable while the scene root beneath it may be replaced.
 * Construction and rebuilds both hand a factory result to Adopt, which takes over the root, the
 * attach points and the made assets; a rebuild first stops the player and moves the new root into
 * the old one's place. The animation player is made on demand and ticked by an updater component
 * on the root, which then writes the evaluated pose to the joints. The root is held by a handle
 * and checked at each use, so one destroyed elsewhere reads as none.
 */
#include "mixer/factory/MorbleCharacter3D.h"

#include <stdexcept>

#include "engine/anim/Animator.h"
#include "engine/log/Log.h"
#include "engine/render3d/SkinnedMeshRenderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "mixer/animation/MorbleAnimatorUpdater.h"
#include "mixer/animation/PoseWriter.h"
#include "mixer/catalog/MorbleAttachPoints.h"
#include "mixer/factory/MorbleOwnedAssets.h"

namespace Halvane::MorbleMixer3D {

namespace {

// OwnedMaterials and OwnedMeshes return references, so their empty case needs vectors that outlive
// the call.
const std::vector<std::shared_ptr<engine::Material>> kNoMaterials;
const std::vector<std::shared_ptr<engine::Mesh>> kNoMeshes;

// The root's joints ("Root_<rig>_JNT"), parents first: what the clips animate.
void CollectJoints(engine::GameObject& object, int parent, engine::Skeleton& skeleton,
                   std::vector<engine::Handle<engine::Transform>>& joints) {
    // An object that is not a rig joint passes its parent's index on unchanged. With joint 0 above
    // a plain object above another joint, the lower joint is added with parent 0; a topmost joint
    // gets the -1 passed by BindSkeleton.
    int self = parent;
    if (MorbleAttachPoints::RigText(object.name())) {
        const engine::Transform& t = object.transform();
        self = skeleton.addJoint(object.name(), parent, {t.localPosition(), t.localRotation(), t.localScale()});
        // Pushed in the same step as addJoint, so handles and skeleton joints stay in one order
        // and ApplyPose can write a pose made for one through the other.
        joints.push_back(engine::transformHandle(object));
    }
    for (const auto& child : object.children()) CollectJoints(*child, self, skeleton, joints);
}

}  // namespace

MorbleCharacter3D::MorbleCharacter3D(MorbleFactory::MorbleBuildResult result, std::weak_ptr<MorbleFactory> source)
    : _source(std::move(source)) {
    // Adopt dereferences the root unchecked; CreateCharacter has already turned a rootless result
    // away.
    Adopt(result);
}

MorbleCharacter3D::~MorbleCharacter3D() { Dispose(); }

std::unique_ptr<MorbleCharacter3D> MorbleCharacter3D::FromGenes(std::string_view genes,
                                                                const MorbleInstantiationParams* instantiationParams) {
    return FromDescriptor(MorbleDescriptor::FromGenes(genes), instantiationParams);
}

std::unique_ptr<MorbleCharacter3D> MorbleCharacter3D::FromDescriptor(const MorbleDescriptor& descriptor,
                                                                     const MorbleInstantiationParams* instantiationParams) {
    const std::shared_ptr<MorbleFactory>& factory = MorbleFactory::Default();
    if (!factory) {
        engine::Log::error(
            "[MorbleCharacter3D] MorbleFactory.Default has not been assigned. Add an MorbleMixerInitializer to a "
            "bootstrap scene/prefab and assign your MorbleFactory catalog asset to it.");
        return nullptr;
    }
    return factory->CreateCharacter(descriptor, instantiationParams);
}

engine::GameObject* MorbleCharacter3D::Root() const {
    engine::GameObject* root = _root.lock();
    // A handle can still lock on an object already marked destroyed, so both are tested.
    return root && !root->destroyed() ? root : nullptr;
}

// ---- builds ----------------------------------------------------------------------------------

void MorbleCharacter3D::Adopt(MorbleFactory::MorbleBuildResult& result) {
    engine::GameObject& root = *result.root.lock();
    // The root holds what the build made, so destroying it from anywhere frees them.
    auto& owned = root.getOrAdd<MorbleOwnedAssets>();
    // A root from Build already carries this component with equal lists, so these moves replace
    // like with like. A result whose root lacks it gets it here.
    owned.materials = std::move(result.ownedMaterials);
    owned.meshes = std::move(result.ownedMeshes);
    _owned = owned.handleAs<MorbleOwnedAssets>();

    _instantiationParams = std::move(result.mergedParams);
    _root = result.root;
    _rightWeapon = result.rightWeaponAttachPoint;
    _leftWeapon = result.leftWeaponAttachPoint;
    _bodyData = std::move(result.bodyData);
    _outlineExcludedParts = std::move(result.outlineExcludedParts);
    _descriptor = std::move(result.coercedDescriptor);
}

void MorbleCharacter3D::ApplyBuild(MorbleFactory::MorbleBuildResult result) {
    // Checked before anything is touched, so a refused build leaves the player and the old root as
    // they were.
    engine::GameObject* fresh = result.root.lock();
    if (!fresh || fresh->destroyed()) {
        engine::Log::warning("[MorbleCharacter3D] A build without a root cannot be adopted.");
        return;
    }
    DisposePlayable();  // it animates the old root
    engine::GameObject* old = Root();
    if (old) {
        // Has to come before Adopt, which points _owned at the new root's component and would
        // leave the old one out of reach.
        if (auto* owned = _owned.lock()) owned->Release();
        if (engine::GameObject* parent = old->parent()) fresh->setParent(parent, false);
        else if (old->scene() == &engine::SceneManager::persistentScene()) fresh->dontDestroyOnLoad();
        // Set after the parent, since a sibling index counts among that parent's children.
        fresh->setSiblingIndex(old->siblingIndex());
        const engine::Transform& from = old->transform();
        fresh->transform().setLocalPosition(from.localPosition());
        fresh->transform().setLocalRotation(from.localRotation());
        fresh->transform().setLocalScale(from.localScale());
    }
    // From here Root() gives the new object; the old one is reachable only through the local
    // pointer, which is destroyed next.
    Adopt(result);
    if (old) {
        old->destroy();
        // Adopt leaves the layer fields alone, so the last choice carries over to the new
        // hierarchy and its new excluded parts. A negative layer means none was set.
        if (_outlineLayer >= 0) SetOutlineLayer(_outlineLayer, _outlineBaseLayer);
    }
}

void MorbleCharacter3D::ApplyDescriptor(const MorbleDescriptor& descriptor) {
    // Held by value, so the factory lives through the build even if another default is installed
    // meanwhile.
    const std::shared_ptr<MorbleFactory> factory = MorbleFactory::Default();
    if (!factory) {
        engine::Log::error("[MorbleCharacter3D] MorbleFactory.Default has not been assigned.");
        return;
    }
    // Always with options: the merge follows the last build's options, not the default.
    const MorbleInstantiationParams options = _instantiationParams;
    MorbleFactory::MorbleBuildResult result = factory->Build(descriptor, &options);
    if (!result.root) return;  // the old body stays
    // Changed only once the build has a root: GetAnimClip resolves the body's baked clips in this
    // factory, so it must match the body data adopted next.
    _source = factory;
    ApplyBuild(std::move(result));
}

void MorbleCharacter3D::ApplyGenes(std::string_view genes) { ApplyDescriptor(MorbleDescriptor::FromGenes(genes)); }

// ---- layers and clips ------------------------------------------------------------------------

void MorbleCharacter3D::SetOutlineLayer(int32_t outlineLayer, int32_t baseLayer) {
    engine::GameObject* root = Root();
    if (!root) return;
    _outlineLayer = outlineLayer;
    _outlineBaseLayer = baseLayer;
    // Everything moves first and the excluded parts are put back after; the other order would
    // overwrite them. With outline 8 and base 0, the whole tree goes to 8, then eyes and mouths
    // return to 0.
    root->setLayerRecursively(outlineLayer);
    if (outlineLayer == baseLayer) return;
    for (engine::GameObject* part : OutlineExcludedParts()) part->setLayerRecursively(baseLayer);
}

std::vector<engine::GameObject*> MorbleCharacter3D::OutlineExcludedParts() const {
    std::vector<engine::GameObject*> out;
    for (const auto& part : _outlineExcludedParts)
        if (engine::GameObject* o = part.lock(); o && !o->destroyed()) out.push_back(o);
    return out;
}

const std::vector<std::shared_ptr<engine::Material>>& MorbleCharacter3D::OwnedMaterials() const {
    const MorbleOwnedAssets* owned = _owned.lock();
    return owned ? owned->materials : kNoMaterials;
}

const std::vector<std::shared_ptr<engine::Mesh>>& MorbleCharacter3D::OwnedMeshes() const {
    const MorbleOwnedAssets* owned = _owned.lock();
    return owned ? owned->meshes : kNoMeshes;
}

std::shared_ptr<const engine::AnimationClip> MorbleCharacter3D::GetAnimClip(std::string_view name) const {
    if (name.empty()) return nullptr;
    // Any broken link here, whether no body data, no baked entry, an expired factory or a clip it
    // lacks, falls through to the installed factory.
    if (const MorbleAnimationData* baked = _bodyData ? _bodyData->FindAnimation(name) : nullptr)
        if (const auto factory = _source.lock())
            if (auto clip = factory->FindClip(baked->clip)) return clip;
    if (const auto& factory = MorbleFactory::Default()) return factory->GetRegisteredAnimClip(_descriptor.body, name);
    return nullptr;
}

// ---- animation -------------------------------------------------------------------------------

std::shared_ptr<MorblePlayable> MorbleCharacter3D::Playable() {
    if (_playable) return _playable;
    engine::GameObject* root = Root();
    // All refusals come before the updater is added, so a throw leaves the root without a stray
    // component.
    if (!root) throw std::invalid_argument("character");
    // The component animator drives a root through a component and an updater of its own.
    if (root->get<LegacyAnimation>() || root->get<Internal::MorbleAnimatorUpdater>())
        throw std::logic_error(
            "A legacy Animation component is already present on this Morble's Root (only one animator may own the "
            "Root). MorblePlayable is the official animator \xE2\x80\x94 remove the legacy Animation component.");
    if (const auto* animator = root->get<engine::Animator>(); animator && animator->graph())
        throw std::logic_error("MorblePlayable needs an Animator without a controller on this Morble's Root.");

    // The lookup captures this, which a player held elsewhere can outlive; once the token expires
    // the lookup answers null without touching the character.
    const std::weak_ptr<void> alive = _life.weak();
    auto player = std::make_shared<MorblePlayable>(
        [this, alive](std::string_view name) -> MorblePlayable::Clip {
            return alive.expired() ? nullptr : GetAnimClip(name);
        },
        root->name());
    auto& updater = root->add<Internal::MorbleAnimatorUpdater>();
    player->AttachUpdater(updater);
    // Records the joints' current local placement as the skeleton's, so it runs before the first
    // tick can move them.
    BindSkeleton(*root);
    // The player's Dispose clears this callback, and the updater dies with the root.
    updater.OnUpdate = [this, raw = player.get()] {
        // Time advances first, so the pose written this frame belongs to this frame.
        raw->Update(engine::Time::deltaTime());
        ApplyPose();
    };
    _playable = std::move(player);
    return _playable;
}

std::unique_ptr<MorbleAnimator> MorbleCharacter3D::CreateAnimator() {
    // The caller owns this animator and may keep it longer than the character, hence the same
    // token guard as in Playable.
    const std::weak_ptr<void> alive = _life.weak();
    return std::make_unique<MorbleAnimator>(Root(), [this, alive](std::string_view name) -> MorbleAnimator::Clip {
        return alive.expired() ? nullptr : GetAnimClip(name);
    });
}

void MorbleCharacter3D::BindSkeleton(engine::GameObject& root) {
    // Started afresh, or joints of an earlier root would stay in front of the new ones and shift
    // each index.
    _skeleton = engine::Skeleton();
    _joints.clear();
    CollectJoints(root, -1, _skeleton, _joints);
}

void MorbleCharacter3D::ApplyPose() {
    if (!_playable) return;
    _playable->Evaluate(_skeleton, _pose);
    WritePose(_pose, _joints);
}

void MorbleCharacter3D::DisposePlayable() {
    if (!_playable) return;
    // Others may still hold the player, so dropping our pointer alone would not stop it.
    _playable->Dispose();
    _playable.reset();
    _joints.clear();
}

void MorbleCharacter3D::Dispose() {
    DisposePlayable();
    engine::GameObject* root = Root();
    // Cleared after the root is read, so a second call finds none and returns below.
    _root = {};
    if (!root) return;  // never built, disposed, or destroyed from outside: the root took its assets
    if (auto* owned = _owned.lock()) owned->Release();
    root->destroy();
}

}  // namespace Halvane::MorbleMixer3D
