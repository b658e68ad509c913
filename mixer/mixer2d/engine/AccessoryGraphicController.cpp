/*
 * Puts accessories on a figure drawn as interface graphics, each as a scene object held by a
 * handle in a map keyed by type. Type names, paths, marker bones and skeleton data come from the
 * static helpers of AccessoryController; Load builds an object from them, attaches a bone follower
 * and reorders the siblings. The body is looked up among the parents on awake and again on each
 * Reset, which Init also runs. The map does not own the objects, so every use locks the handle and
 * allows for null.
 */
#include "mixer/mixer2d/engine/AccessoryGraphicController.h"

#include "engine/log/Log.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UIBuild.h"
#include "engine/ui/widgets/BoneFollowerGraphic.h"
#include "mixer/mixer2d/engine/AccessoryController.h"

namespace Halvane::MorbleMixer::Engine {

namespace sk = engine::skeleton2d;

namespace {
// Null when there is no first atlas or it has no page; MaterialFromJson then starts from a default
// material.
std::shared_ptr<const engine::DrawMaterial> firstPageMaterial(const std::vector<std::shared_ptr<const sk::Atlas>>& atlases) {
    if (atlases.empty() || !atlases.front() || atlases.front()->pages().empty()) return nullptr;
    return atlases.front()->pages().front().material;
}
}  // namespace

void AccessoryGraphicController::awake() { FindBody(); }

void AccessoryGraphicController::onDestroy() { DestroyAll(); }

void AccessoryGraphicController::DestroyAll() {
    // A handle whose object is already gone locks to null and is skipped.
    for (auto& [type, accessory] : _accessories)
        if (auto* object = accessory.lock()) object->destroy();
    _accessories.clear();
}

void AccessoryGraphicController::FindBody() {
    skeletonGraphic = engine::handleTo(gameObject().getInParent<engine::ui::SkeletonGraphic>());
}

void AccessoryGraphicController::Init(float scale) {
    Reset();
    _scale = scale;
}

void AccessoryGraphicController::Reset() {
    FindBody();
    DestroyAll();
}

void AccessoryGraphicController::Equip(const std::string& accessoryName) {
    if (const auto type = AccessoryController::TypeOfName(accessoryName)) Load(*type, accessoryName);
}

void AccessoryGraphicController::EquipFromCombo(const MorbleCombo&) { Reset(); }

void AccessoryGraphicController::Unload(MorbleAccessoryType type) {
    const auto found = _accessories.find(type);
    if (found == _accessories.end()) return;
    if (auto* object = found->second.lock()) object->destroy();
    _accessories.erase(found);
}

// Null both for a type without an entry and for an entry whose object is gone.
engine::GameObject* AccessoryGraphicController::Find(MorbleAccessoryType type) const {
    const auto found = _accessories.find(type);
    return found == _accessories.end() ? nullptr : found->second.lock();
}

std::string AccessoryGraphicController::MaterialPath(MorbleAccessoryType type, const std::string& accessoryName) {
    std::string path = AccessoryController::SkeletonDataPath(type, accessoryName);
    if (path.empty()) return path;
    // A path that is not empty ends in "_SkeletonData", so the subtraction cannot wrap. Cutting
    // those 13 characters turns "accessory/hip/Hip03/Hip03_SkeletonData" into
    // "accessory/hip/Hip03/Hip03_Material".
    return path.substr(0, path.size() - std::string("_SkeletonData").size()) + "_Material";
}

std::shared_ptr<const engine::DrawMaterial> AccessoryGraphicController::MaterialFromJson(
    const nlohmann::json& document, const std::shared_ptr<const engine::DrawMaterial>& pageMaterial) {
    if (!document.is_object()) return nullptr;
    const auto shader = document.find("shader");
    // The string test comes before get, which would throw on another JSON type.
    if (shader == document.end() || !shader->is_string() || !engine::DrawShaders::find(shader->get<std::string>())) return nullptr;
    // The page material is shared and const, so a copy is made and only its shader replaced.
    auto material = std::make_shared<engine::DrawMaterial>(pageMaterial ? *pageMaterial : engine::DrawMaterial{});
    material->shader = shader->get<std::string>();
    return material;
}

void AccessoryGraphicController::Load(MorbleAccessoryType type, const std::string& accessoryName) {
    Unload(type);
    engine::ui::SkeletonGraphic* body = skeletonGraphic.lock();
    sk::Skeleton* skeleton = body ? body->skeleton() : nullptr;
    const std::string path = AccessoryController::SkeletonDataPath(type, accessoryName);
    if (!skeleton || path.empty()) return;
    const std::string marker = AccessoryController::MarkerBone(type);
    if (skeleton->data().findBone(marker) < 0) return;
    const auto& atlases = body->skeletonDataAsset->atlases;
    const auto data = AccessoryController::LoadSkeletonData(path, accessoryName, atlases, _scale);
    if (!data) return;
    // Stays null when there is no material resource or it names no known shader. The accessory is
    // still built in both cases, and the unknown shader is logged.
    std::shared_ptr<const engine::DrawMaterial> material;
    const std::string materialPath = MaterialPath(type, accessoryName);
    if (engine::Resources::exists(materialPath))
        if (const auto document = engine::Resources::loadJson(materialPath)) {
            material = MaterialFromJson(*document, firstPageMaterial(atlases));
            if (!material) engine::Log::warning("[AccessoryGraphicController] " + materialPath + " names no known shader.");
        }

    auto& object = engine::ui::createChild(body->gameObject(), std::string(AccessoryController::NameOf(type)) + "-" + accessoryName);
    object.get<engine::ui::RectTransform>()->setSizeDelta({0, 0});
    auto& graphic = object.add<engine::ui::SkeletonGraphic>();
    graphic.skeletonDataAsset = std::make_shared<sk::SkeletonDataAsset>();
    graphic.skeletonDataAsset->atlases = atlases;
    graphic.skeletonDataAsset->scale = _scale;
    graphic.skeletonDataAsset->installSkeletonData(data);
    graphic.setMaterial(material);
    graphic.initialize();
    if (!data->animations.empty()) graphic.state()->setAnimation(0, data->animations.front(), true);
    // A step of zero poses the graphic without advancing its animation.
    graphic.step(0);
    object.setParent(&gameObject(), false);
    auto& follower = object.add<engine::ui::BoneFollowerGraphic>();
    follower.skeletonGraphic = body->handleAs<engine::ui::SkeletonGraphic>();
    follower.boneName = marker;
    // Following once here puts the accessory on its marker at once instead of waiting for the
    // follower's next run.
    follower.follow();
    _accessories[type] = object.handle();
    // The entry must be in the map by now, since Order places only what the map holds.
    Order();
}

void AccessoryGraphicController::Order() {
    int place = 0;  // the map holds the types in the order Cheek, Hip, Neck, Air, Ground
    // The place advances only for live objects, so the numbers have no gaps: with just Cheek and
    // Ground shown they take 0 and 1. An object may still lock after it was marked destroyed,
    // hence the second test.
    for (auto& [type, accessory] : _accessories)
        if (auto* object = accessory.lock(); object && !object->destroyed()) object->setSiblingIndex(place++);
}

}  // namespace Halvane::MorbleMixer::Engine
