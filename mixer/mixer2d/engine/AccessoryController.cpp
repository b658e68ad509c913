/*
 * Turns an accessory name into a running skeleton and keeps it attached to a body. Equip reads the
 * type from the name, and Load empties that type's slot, builds skeleton data through the sample
 * loader and the mixer, and stores the result in a map keyed by type. Update then carries the
 * body's sorting, marker position and scale over to the stored accessories. The skeleton scale is
 * read at load time, so Init or SetScale has to run before Equip to affect it.
 */
#include "mixer/mixer2d/engine/AccessoryController.h"

#include <cctype>

#include "engine/log/Log.h"
#include "engine/resources/Resources.h"
#include "engine/text/AsciiCase.h"
#include "mixer/mixer2d/engine/SkeletonMixed.h"
#include "mixer/mixer2d/mixing/SplatSkeletonMixer.h"
#include "mixer/mixer2d/samples/SampleJSONLoader.h"

namespace Halvane::MorbleMixer::Engine {

namespace sk = engine::skeleton2d;

const char* AccessoryController::NameOf(MorbleAccessoryType type) {
    switch (type) {
        case MorbleAccessoryType::Cheek: return "Cheek";
        case MorbleAccessoryType::Hip: return "Hip";
        case MorbleAccessoryType::Neck: return "Neck";
        case MorbleAccessoryType::Air: return "Air";
        case MorbleAccessoryType::Ground: return "Ground";
        // None leaves the switch for the shared return, which also serves a value outside the
        // enumeration.
        case MorbleAccessoryType::None: break;
    }
    return "None";
}

namespace {
bool blank(const std::string& text) {
    // The cast matters because isspace is undefined for a negative char, which bytes above 127 can
    // be.
    for (char c : text)
        if (!std::isspace(static_cast<unsigned char>(c))) return false;
    return true;
}
}  // namespace

// The type is the text before the first digit, compared without case: "Hip03" has the prefix "hip"
// and gives Hip. A name without a digit, or one that starts with a digit and so has an empty
// prefix, gives nullopt.
std::optional<MorbleAccessoryType> AccessoryController::TypeOfName(const std::string& name) {
    size_t digit = 0;
    while (digit < name.size() && !std::isdigit(static_cast<unsigned char>(name[digit]))) ++digit;
    if (digit == name.size()) return std::nullopt;
    const std::string prefix = engine::asciiLower(name.substr(0, digit));
    for (auto type : {MorbleAccessoryType::None, MorbleAccessoryType::Cheek, MorbleAccessoryType::Hip, MorbleAccessoryType::Neck,
                      MorbleAccessoryType::Air, MorbleAccessoryType::Ground})
        if (engine::asciiLower(NameOf(type)) == prefix) return type;
    return std::nullopt;
}

std::string AccessoryController::SkeletonDataPath(MorbleAccessoryType type, const std::string& name) {
    if (name.empty() || blank(name) || name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
        name.find("..") != std::string::npos)
        return {};
    // Only the folder is lowered; the name keeps its case. Hip with "Hip03" gives
    // "accessory/hip/Hip03/Hip03_SkeletonData".
    const std::string folder = engine::asciiLower(NameOf(type));
    return "accessory/" + folder + "/" + name + "/" + name + "_SkeletonData";
}

void AccessoryController::Init(float scale) {
    // Clearing first means no accessory read at the old scale stays on the body.
    Reset();
    _scale = scale;
}

void AccessoryController::Reset() { _accessories.clear(); }

void AccessoryController::Equip(const std::string& accessoryName) {
    const auto type = TypeOfName(accessoryName);
    if (type) Load(*type, accessoryName);
}

void AccessoryController::Unload(MorbleAccessoryType type) { _accessories.erase(type); }

std::string AccessoryController::MarkerBone(MorbleAccessoryType type) { return "@body-" + engine::asciiLower(NameOf(type)); }

std::shared_ptr<sk::SkeletonData> AccessoryController::LoadSkeletonData(
    const std::string& path, const std::string& accessoryName, const std::vector<std::shared_ptr<const sk::Atlas>>& atlases,
    float scale) {
    if (path.empty() || !engine::Resources::exists(path)) return nullptr;
    const auto document = engine::Resources::loadJson(path);
    if (!document || !document->is_object()) return nullptr;
    try {
        auto sample = SampleJSONLoader::LoadSampleSkeletonData(document->value("skeleton", nlohmann::json::object()));
        // The accessory goes through the mixer as a combo of one: entry 0 holds the same name that
        // keys the only sample passed in, so the two must stay equal.
        BoneCombo combo;
        combo[0] = accessoryName;
        MixedSkeletonData mixed = SplatSkeletonMixer().Mix(combo, {}, {{accessoryName, sample}}, nullptr);
        mixed.name = accessoryName;
        // The list has to exist before the loop appends to it. It stays empty when the document
        // has no "animations" object.
        mixed.animations.emplace();
        const auto animations = document->find("animations");
        if (animations != document->end() && animations->is_object())
            for (const auto& [name, value] : animations->items())
                mixed.animations->emplace_back(name, SampleJSONLoader::LoadSampleAnimationData(value));
        SkeletonMixed reader(atlases);
        reader.Scale = scale;
        return reader.ReadSkeletonData(&mixed, true);
    } catch (const std::exception& e) {
        engine::Log::warning("[AccessoryController] The accessory " + accessoryName + " did not load: " + e.what());
        return nullptr;
    }
}

void AccessoryController::Load(MorbleAccessoryType type, const std::string& accessoryName) {
    // The old accessory goes before any check, so a load that fails further down leaves the slot
    // bare rather than showing the former item.
    Unload(type);
    const sk::Skeleton* body = skeletonAnimation ? skeletonAnimation->skeleton() : nullptr;
    const std::string path = SkeletonDataPath(type, accessoryName);
    if (!body || path.empty()) return;
    const std::string marker = MarkerBone(type);
    // A negative index means the body lacks the marker bone. Testing it here avoids reading a
    // resource that could not be pinned anywhere.
    if (body->data().findBone(marker) < 0) return;
    const auto data = LoadSkeletonData(path, accessoryName, skeletonAnimation->skeletonDataAsset->atlases, _scale);
    if (!data) return;
    Accessory accessory;
    accessory.name = std::string(NameOf(type)) + "-" + accessoryName;
    accessory.markerBone = marker;
    accessory.animation = std::make_unique<sk::SkeletonAnimation>();
    // The asset belongs to this accessory alone but shares the body's atlases. The data is
    // installed before initialize, and state() is used only after it.
    accessory.animation->skeletonDataAsset = std::make_shared<sk::SkeletonDataAsset>();
    accessory.animation->skeletonDataAsset->atlases = skeletonAnimation->skeletonDataAsset->atlases;
    accessory.animation->skeletonDataAsset->scale = _scale;
    accessory.animation->skeletonDataAsset->installSkeletonData(data);
    accessory.animation->initialize();
    if (!data->animations.empty()) accessory.animation->state()->setAnimation(0, data->animations.front(), true);
    // Sorted with the body from the start, so it never hides behind a body sorted above 0.
    ApplySorting(type, accessory);
    _accessories[type] = std::move(accessory);
}

void AccessoryController::Update(float deltaSeconds) {
    if (!skeletonAnimation) return;
    SyncSortingOrder();
    Follow(deltaSeconds);
}

void AccessoryController::ApplySorting(MorbleAccessoryType type, Accessory& accessory) const {
    accessory.animation->sortingLayerName = _rootSortingLayerName;
    accessory.animation->sortingOrder = _rootSortingOrder + static_cast<int>(type);
}

void AccessoryController::SyncSortingOrder() {
    if (!skeletonAnimation) return;
    if (skeletonAnimation->sortingLayerName == _rootSortingLayerName && skeletonAnimation->sortingOrder == _rootSortingOrder)
        return;
    // The cached pair is updated before the loop because ApplySorting reads the cache, not the
    // body.
    _rootSortingLayerName = skeletonAnimation->sortingLayerName;
    _rootSortingOrder = skeletonAnimation->sortingOrder;
    for (auto& [type, accessory] : _accessories) ApplySorting(type, accessory);
}

void AccessoryController::Follow(float deltaSeconds) {
    sk::Skeleton* body = skeletonAnimation ? skeletonAnimation->skeleton() : nullptr;
    if (!body) return;
    for (auto& [type, accessory] : _accessories) {
        sk::Skeleton* skeleton = accessory.animation->skeleton();
        const sk::Bone* marker = body->findBone(accessory.markerBone);
        // An accessory whose marker is not found stays in the map but is neither moved nor
        // stepped, so its animation pauses.
        if (!skeleton || !marker) continue;
        // The follower: the accessory's origin on the marker, mirrored with the body.
        skeleton->x = marker->worldX;
        skeleton->y = marker->worldY;
        accessory.animation->scaleX = skeletonAnimation->scaleX;
        accessory.animation->scaleY = skeletonAnimation->scaleY;
        // The step comes last so that it runs with this frame's origin and scale.
        accessory.animation->update(deltaSeconds);
    }
}

// The map owns the animation, so the pointer dies when the type is unloaded, loaded again or
// reset.
sk::SkeletonAnimation* AccessoryController::Find(MorbleAccessoryType type) {
    const auto found = _accessories.find(type);
    return found == _accessories.end() ? nullptr : found->second.animation.get();
}

std::vector<sk::SkeletonAnimation*> AccessoryController::Shown() {
    std::vector<sk::SkeletonAnimation*> shown;
    for (auto& [type, accessory] : _accessories) shown.push_back(accessory.animation.get());
    return shown;
}

}  // namespace Halvane::MorbleMixer::Engine
