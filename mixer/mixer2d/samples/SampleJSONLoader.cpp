/*
 * Turns parsed JSON into the records of SampleRecords.h, working from the outside in: a skeleton
 * reader calls the bone, slot, skin and ik readers, and an animation reader calls the track
 * readers, which call the keyframe readers. Two list helpers carry the repeated work and keep a
 * missing list apart from an empty one where the record can express that. No state is shared, so a
 * result depends on the JSON passed in alone.
 */
#include "mixer/mixer2d/samples/SampleJSONLoader.h"

#include "mixer/mixer2d/json/LenientJson.h"

namespace Halvane::MorbleMixer::SampleJSONLoader {

namespace {
// Calls read on the items in array order. T is given explicitly by the caller because it cannot be
// deduced from the arguments.
template <typename T, typename Reader>
std::vector<T> listOf(const json& j, const char* key, Reader read) {
    std::vector<T> out;
    for (const json& item : Json::arrayOrEmpty(j, key)) out.push_back(read(item));
    return out;
}
// A missing key gives nullopt, while a present but empty array gives an engaged, empty list.
// Callers rely on this to tell "no such track" from "a track without keys".
template <typename T, typename Reader>
std::optional<std::vector<T>> optListOf(const json& j, const char* key, Reader read) {
    if (!Json::member(j, key)) return std::nullopt;
    return listOf<T>(j, key, read);
}
}  // namespace

// Builds the whole tree of one sample. Lists keep their array order, and the children are stored
// as pointers to const, so they cannot be changed through the skeleton afterwards.
std::shared_ptr<SampleSkeletonData> LoadSampleSkeletonData(const json& j) {
    auto s = std::make_shared<SampleSkeletonData>();
    s->name = Json::text(j, "name");
    for (const json& b : Json::arrayOrEmpty(j, "bones")) s->bones.push_back(LoadSampleBoneData(b));
    for (const json& b : Json::arrayOrEmpty(j, "slots")) s->slots.push_back(LoadSampleSlotData(b));
    for (const json& b : Json::arrayOrEmpty(j, "skins")) s->skins.push_back(LoadSampleSkinData(b));
    for (const auto& [key, value] : Json::objectOrEmpty(j, "events").items()) {
        OrderedMap<SampleEventValueData> inner;
        // An event whose value is no object is still recorded, with an empty inner map.
        if (value.is_object())
            for (const auto& [k, v] : value.items()) inner.emplace_back(k, LoadSampleEventValueData(v));
        s->events.emplace_back(key, std::move(inner));
    }
    // A key that is no string is stored as an empty text rather than dropped. In GenerateAssetLite
    // it still counts as an override, so that sample's bones and slots get no track instead of
    // falling back to the header's default key.
    for (const auto& [key, value] : Json::objectOrEmpty(j, "keyAnimations").items())
        s->keyAnimations.emplace_back(key, value.is_string() ? value.get<std::string>() : std::string());
    for (const json& b : Json::arrayOrEmpty(j, "ik")) s->ik.push_back(LoadSampleIkData(b));
    return s;
}

// Scale falls back to 1, the neutral factor, while length, position and rotation stay absent when
// not given, so a consumer can tell a missing value from a written 0.
std::shared_ptr<SampleBoneData> LoadSampleBoneData(const json& j) {
    auto b = std::make_shared<SampleBoneData>();
    b->boneName = Json::text(j, "name");
    b->parent = Json::text(j, "parent");
    b->color = Json::text(j, "color");
    b->transform = Json::text(j, "transform");
    b->length = Json::optFloat(j, "length");
    b->x = Json::optFloat(j, "x");
    b->y = Json::optFloat(j, "y");
    b->scaleX = Json::floatOr(j, "scaleX", 1);
    b->scaleY = Json::floatOr(j, "scaleY", 1);
    b->rotation = Json::optFloat(j, "rotation");
    b->skin = Json::optBool(j, "skin");
    return b;
}

// The JSON key "name" lands in slotName, because name is already the accessor inherited from
// ISampleEntryData.
std::shared_ptr<SampleSlotData> LoadSampleSlotData(const json& j) {
    auto s = std::make_shared<SampleSlotData>();
    s->slotName = Json::text(j, "name");
    s->bone = Json::text(j, "bone");
    s->color = Json::text(j, "color");
    s->attachment = Json::text(j, "attachment");
    s->blendMode = Json::text(j, "blendMode");
    return s;
}

// Attachments are nested twice: slot name, then attachment name, then the record.
std::shared_ptr<SampleSkinData> LoadSampleSkinData(const json& j) {
    auto s = std::make_shared<SampleSkinData>();
    s->skinName = Json::text(j, "name");
    for (const auto& [slot, value] : Json::objectOrEmpty(j, "attachments").items()) {
        SampleAttachments attachments;
        // A slot whose value is no object keeps its entry, with no attachments in it.
        if (value.is_object())
            for (const auto& [name, a] : value.items()) attachments.emplace_back(name, LoadSampleSkinAttachmentData(a));
        s->attachments.emplace_back(slot, std::move(attachments));
    }
    return s;
}

// Reads all kinds of attachment alike, without looking at type; fields that a kind does not use
// are simply left at their absent or default value.
std::shared_ptr<SampleSkinAttachmentData> LoadSampleSkinAttachmentData(const json& j) {
    auto a = std::make_shared<SampleSkinAttachmentData>();
    a->type = Json::text(j, "type");
    a->path = Json::text(j, "path");
    // Width and height are plain integers, so a missing size cannot be told from 0, unlike the
    // optional values around them.
    a->width = Json::intOr0(j, "width");
    a->height = Json::intOr0(j, "height");
    a->end = Json::text(j, "end");
    a->x = Json::optFloat(j, "x");
    a->y = Json::optFloat(j, "y");
    a->rotation = Json::optInt(j, "rotation");
    // The four lists are wrapped as shared pointers to const so that CloneLite can copy a record
    // without copying its geometry. A list that is not there leaves the pointer null, which has to
    // be checked before use.
    if (auto v = Json::optFloats(j, "uvs")) a->uvs = std::make_shared<const std::vector<float>>(std::move(*v));
    if (auto v = Json::optInts(j, "triangles")) a->triangles = std::make_shared<const std::vector<int>>(std::move(*v));
    if (auto v = Json::optFloats(j, "vertices")) a->vertices = std::make_shared<const std::vector<float>>(std::move(*v));
    if (auto v = Json::optInts(j, "edges")) a->edges = std::make_shared<const std::vector<int>>(std::move(*v));
    a->hull = Json::optInt(j, "hull");
    a->vertexCount = Json::optInt(j, "vertexCount");
    return a;
}

// The bones are kept as names in array order; whether they or the target exist in the skeleton is
// not checked here.
std::shared_ptr<SampleIkData> LoadSampleIkData(const json& j) {
    auto ik = std::make_shared<SampleIkData>();
    ik->ikName = Json::text(j, "name");
    ik->target = Json::text(j, "target");
    ik->bones = Json::texts(j, "bones");
    ik->order = Json::optInt(j, "order");
    return ik;
}

SampleEventValueData LoadSampleEventValueData(const json& j) { return {Json::text(j, "name")}; }

// Filled by position, so the order must match the fields of AnimationHeader: swapping the first
// two would still compile, as both are texts.
AnimationHeader LoadAnimationHeader(const json& j) {
    return {Json::text(j, "name"), Json::text(j, "defaultKey"), Json::texts(j, "crcKeys")};
}

// Fills the timing part shared by the keyframe records in place, so the derived readers call it
// first and then add their own value. The time stays optional here, while draw order and event
// keys fall back to 0.
void ReadSampleBaseAnimationTimeData(const json& j, SampleBaseAnimationTimeData& record) {
    record.curve = Json::text(j, "curve");
    record.time = Json::optFloat(j, "time");
    record.c2 = Json::optFloat(j, "c2");
    record.c3 = Json::optFloat(j, "c3");
    record.c4 = Json::optFloat(j, "c4");
}

// Slots and bones are engaged only if their key is present; GenerateAssetLite tests them before
// searching for a track.
std::shared_ptr<SampleAnimationData> LoadSampleAnimationData(const json& j) {
    auto a = std::make_shared<SampleAnimationData>();
    if (Json::member(j, "slots")) {
        a->slots.emplace();
        for (const auto& [name, value] : Json::objectOrEmpty(j, "slots").items())
            a->slots->emplace_back(name, LoadSampleAnimationSlotData(value));
    }
    if (Json::member(j, "bones")) {
        a->bones.emplace();
        for (const auto& [name, value] : Json::objectOrEmpty(j, "bones").items())
            a->bones->emplace_back(name, LoadSampleAnimationBoneData(value));
    }
    a->drawOrder = optListOf<SampleAnimationDrawOrderData>(j, "drawOrder", LoadSampleAnimationDrawOrderData);
    a->events = optListOf<SampleAnimationEventData>(j, "events", LoadSampleAnimationEventData);
    return a;
}

// Used for the slots of an animation and also, through LoadSamples, for the accessory tracks, so
// both have the same JSON shape.
std::shared_ptr<SampleAnimationSlotData> LoadSampleAnimationSlotData(const json& j) {
    auto s = std::make_shared<SampleAnimationSlotData>();
    s->attachment = optListOf<SampleAnimationSlotAttachmentData>(j, "attachment", LoadSampleAnimationSlotAttachmentData);
    s->color = optListOf<SampleAnimationSlotColorData>(j, "color", LoadSampleAnimationSlotColorData);
    return s;
}

SampleAnimationSlotAttachmentData LoadSampleAnimationSlotAttachmentData(const json& j) {
    SampleAnimationSlotAttachmentData k;
    ReadSampleBaseAnimationTimeData(j, k);
    k.name = Json::text(j, "name");
    return k;
}

SampleAnimationSlotColorData LoadSampleAnimationSlotColorData(const json& j) {
    SampleAnimationSlotColorData k;
    ReadSampleBaseAnimationTimeData(j, k);
    k.color = Json::text(j, "color");
    return k;
}

// Translate, scale and shear share one keyframe record of x and y; rotate has its own with a
// single angle.
std::shared_ptr<SampleAnimationBoneData> LoadSampleAnimationBoneData(const json& j) {
    auto b = std::make_shared<SampleAnimationBoneData>();
    b->rotate = optListOf<SampleAnimationBoneRotateData>(j, "rotate", LoadSampleAnimationBoneRotateData);
    b->translate = optListOf<SampleAnimationBoneTransformData>(j, "translate", LoadSampleAnimationBoneTransformData);
    b->scale = optListOf<SampleAnimationBoneTransformData>(j, "scale", LoadSampleAnimationBoneTransformData);
    b->shear = optListOf<SampleAnimationBoneTransformData>(j, "shear", LoadSampleAnimationBoneTransformData);
    return b;
}

SampleAnimationBoneRotateData LoadSampleAnimationBoneRotateData(const json& j) {
    SampleAnimationBoneRotateData k;
    ReadSampleBaseAnimationTimeData(j, k);
    // A missing angle stays absent instead of becoming 0, leaving the choice of a default to
    // whoever uses the key.
    k.angle = Json::optFloat(j, "angle");
    return k;
}

// Serves three kinds of track, so it cannot choose a default for x and y: the neutral value is 1
// for scale but 0 for translate and shear.
SampleAnimationBoneTransformData LoadSampleAnimationBoneTransformData(const json& j) {
    SampleAnimationBoneTransformData k;
    ReadSampleBaseAnimationTimeData(j, k);
    k.x = Json::optFloat(j, "x");
    k.y = Json::optFloat(j, "y");
    return k;
}

// The offsets are stored as written; GenerateAssetLite later takes the slot names from them and
// works out new distances.
SampleAnimationDrawOrderData LoadSampleAnimationDrawOrderData(const json& j) {
    SampleAnimationDrawOrderData d;
    d.time = Json::floatOr(j, "time", 0);
    // Always read: a key without offsets has an empty list.
    d.offsets = listOf<SampleAnimationdrawOrderOffsetData>(j, "offsets", LoadSampleAnimationdrawOrderOffsetData);
    return d;
}

SampleAnimationdrawOrderOffsetData LoadSampleAnimationdrawOrderOffsetData(const json& j) {
    return {Json::text(j, "slot"), Json::intOr0(j, "offset")};
}

// Filled by position: time first, then name, as SampleAnimationEventData declares them.
SampleAnimationEventData LoadSampleAnimationEventData(const json& j) {
    return {Json::floatOr(j, "time", 0), Json::text(j, "name")};
}

}  // namespace Halvane::MorbleMixer::SampleJSONLoader
