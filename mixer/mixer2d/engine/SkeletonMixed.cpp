/*
 * Converts a mixed skeleton record into the SkeletonData that the 2D runtime plays.
 * ReadSkeletonData goes through bones, slots, IK, skins, events and animations in that order,
 * because the later parts look up names in the lists filled before them. ReadAttachment and
 * ReadVertices build what the skins show, with regions found by the attachment loader, and
 * ReadAnimation builds the timelines. Positions and lengths are multiplied by Scale; angles, scale
 * factors and weights are not. An attachment that cannot be read is left out, while an unknown
 * name elsewhere ends the whole read with an exception.
 */
#include "mixer/mixer2d/engine/SkeletonMixed.h"

#include <clocale>
#include <cmath>
#include <sstream>
#include <stdexcept>

#include "engine/log/Log.h"
#include "mixer/mixer2d/json/LenientJson.h"

namespace Halvane::MorbleMixer::Engine {

namespace {
// A decimal number written with a point whatever the locale; nothing for other text.
std::optional<float> decimal(const std::string& text) {
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    double value = 0;
    in >> value;
    // Words such as "stepped" fail here, and so does a number too large for a double.
    if (in.fail()) return std::nullopt;
    in >> std::ws;
    // The whole text must be the number: "0.25 " passes, "0.25x" does not.
    if (!in.eof()) return std::nullopt;
    return static_cast<float>(value);
}

// The curve text picks the kind: empty leaves the default curve, a number is the first Bezier
// control value, and other text means stepped. Missing control values are filled in, so "0.25"
// alone gives the control points (0.25, 0) and (1, 1).
sk::Curve curveOf(const SampleBaseAnimationTimeData& key) {
    sk::Curve curve;
    if (key.curve.empty()) return curve;
    if (const auto number = decimal(key.curve)) {
        curve.kind = sk::Curve::Kind::Bezier;
        curve.cx1 = *number;
        curve.cy1 = key.c2.value_or(0);
        curve.cx2 = key.c3.value_or(1);
        curve.cy2 = key.c4.value_or(1);
        return curve;
    }
    curve.kind = sk::Curve::Kind::Stepped;
    return curve;
}

// Replaces NaN and infinity with 0, so that one bad number does not spread into everything
// computed from it.
float finite(float v) { return std::isfinite(v) ? v : 0.f; }
}  // namespace

// Searches the atlases in the order given, skipping null ones; when two hold the same path, the
// earlier one wins. A missing region throws, so the callers can use the result without a null
// check.
std::pair<const sk::AtlasRegion*, std::shared_ptr<const sk::Atlas>> AtlasAttachmentLoader::find(const std::string& path) const {
    for (const auto& atlas : _atlases)
        if (atlas)
            if (const sk::AtlasRegion* region = atlas->findRegion(path)) return {region, atlas};
    throw std::runtime_error("Region not found in atlas: " + path);
}

std::shared_ptr<sk::RegionAttachment> AtlasAttachmentLoader::newRegionAttachment(const std::string& name,
                                                                                 const std::string& path) const {
    auto [region, atlas] = find(path);
    auto attachment = std::make_shared<sk::RegionAttachment>(name);
    attachment->region = region;
    // The region is a plain pointer obtained from this atlas, so the attachment holds the atlas as
    // well.
    attachment->atlas = atlas;
    return attachment;
}

std::shared_ptr<sk::MeshAttachment> AtlasAttachmentLoader::newMeshAttachment(const std::string& name,
                                                                             const std::string& path) const {
    auto [region, atlas] = find(path);
    auto attachment = std::make_shared<sk::MeshAttachment>(name);
    attachment->region = region;
    attachment->atlas = atlas;
    return attachment;
}

// Clipping draws no picture, hence no region lookup.
std::shared_ptr<sk::ClippingAttachment> AtlasAttachmentLoader::newClippingAttachment(const std::string& name) const {
    return std::make_shared<sk::ClippingAttachment>(name);
}

SkeletonMixed::SkeletonMixed(std::vector<std::shared_ptr<const sk::Atlas>> atlasArray)
    : SkeletonMixed(std::make_shared<AtlasAttachmentLoader>(std::move(atlasArray))) {}

SkeletonMixed::SkeletonMixed(std::shared_ptr<AtlasAttachmentLoader> attachmentLoader)
    : _attachmentLoader(std::move(attachmentLoader)) {
    // Tests the member, not the parameter, which has been moved from and is null by now.
    if (!_attachmentLoader) throw std::invalid_argument("attachmentLoader cannot be null.");
}

// Reads one two-digit channel of a hex colour as 0 to 1. For "ff8000cc" and index 3 it starts at
// character 6, reads "cc" as 12 * 16 + 12 = 204 and returns 0.8.
float SkeletonMixed::ToColor(const std::string& hexString, int colorIndex, size_t expectedLength) {
    if (hexString.size() != expectedLength)
        throw std::invalid_argument("Color hexidecimal length must be " + std::to_string(expectedLength) +
                                    ", recieved: " + hexString);
    const size_t at = static_cast<size_t>(colorIndex) * 2;
    // Needed besides the length test: with an expected length of 6, index 3 would start past the
    // end.
    if (at + 1 >= hexString.size()) throw std::invalid_argument("Color channel past the text: " + hexString);
    const int hi = Json::hexDigit(hexString[at]), lo = Json::hexDigit(hexString[at + 1]);
    if (hi < 0 || lo < 0) throw std::invalid_argument("Color is not hexadecimal: " + hexString);
    return static_cast<float>(hi * 16 + lo) / 255.f;
}

// Builds the data in a local object and returns it only when everything has passed, so a caller
// gets a complete skeleton or an exception. logError affects only the warnings for attachments
// left out.
std::shared_ptr<sk::SkeletonData> SkeletonMixed::ReadSkeletonData(const MixedSkeletonData* jData, bool logError) {
    if (!jData) throw std::invalid_argument("reader cannot be null.");
    if (!jData->animations) throw std::invalid_argument("the mixed skeleton has no animations");
    auto data = std::make_shared<sk::SkeletonData>();

    for (const auto& source : jData->bones) {
        sk::BoneData bone;
        // The index equals the place in the list; parents, slots and timelines refer to bones by
        // it.
        bone.index = static_cast<int>(data->bones.size());
        bone.name = source->boneName;
        if (!source->parent.empty()) {
            // Only bones already added can be found, so a parent has to come before its children
            // in the record. Every parent index is therefore smaller than the child's own.
            bone.parent = data->findBone(source->parent);
            if (bone.parent < 0) throw std::runtime_error("Parent bone not found: " + source->parent);
        }
        // With a Scale of 0.01, a length of 250 becomes 2.5; the rotation and scale factors below
        // stay as they are.
        bone.length = finite(source->length.value_or(0)) * Scale;
        bone.x = finite(source->x.value_or(0)) * Scale;
        bone.y = finite(source->y.value_or(0)) * Scale;
        bone.rotation = finite(source->rotation.value_or(0));
        bone.scaleX = finite(source->scaleX);
        bone.scaleY = finite(source->scaleY);
        if (!source->transform.empty()) {
            const auto mode = sk::transformModeFromName(source->transform);
            if (!mode) throw std::runtime_error("Unknown transform mode: " + source->transform);
            bone.transformMode = *mode;
        }
        bone.skinRequired = source->skin.value_or(false);
        data->bones.push_back(std::move(bone));
    }

    for (const MixedSlotData& source : jData->slots) {
        sk::SlotData slot;
        slot.index = static_cast<int>(data->slots.size());
        slot.name = source.name;
        slot.bone = data->findBone(source.bone);
        if (slot.bone < 0) throw std::runtime_error("Slot bone not found: " + source.bone);
        // Red and green do not hold a tint here: they carry the slot's colour variant and colour
        // shift as fractions of 255, so a variant of 51 is stored as 0.2. Blue is fixed at 1.
        slot.color.r = static_cast<float>(source.colorVariant) / 255.f;
        slot.color.g = static_cast<float>(source.colorShift) / 255.f;
        slot.color.b = 1;
        // Of the colour text only the alpha pair is used: "ffffff80" gives 128 / 255, about 0.5.
        // Text that is present but not eight characters long throws.
        slot.color.a = source.color.empty() ? 1.f : ToColor(source.color, 3, 8);
        slot.attachmentName = source.attachment;
        if (!source.blendMode.empty()) {
            const auto blend = sk::blendModeFromName(source.blendMode);
            if (!blend) throw std::runtime_error("Unknown blend mode: " + source.blendMode);
            slot.blendMode = *blend;
        }
        data->slots.push_back(std::move(slot));
    }

    for (const auto& source : jData->ik) {
        sk::IkConstraintData ik;
        ik.name = source->ikName;
        ik.order = source->order.value_or(0);
        // All names are looked up before the chain is cut to two, so an unknown third bone still
        // throws.
        for (const std::string& name : source->bones) {
            const int bone = data->findBone(name);
            if (bone < 0) throw std::runtime_error("IK bone not found: " + name);
            ik.bones.push_back(bone);
        }
        // The solver bends one or two bones; a longer chain bends its first two.
        if (ik.bones.size() > 2) ik.bones.resize(2);
        ik.target = data->findBone(source->target);
        if (ik.target < 0) throw std::runtime_error("IK target bone not found: " + source->target);
        data->ikConstraints.push_back(std::move(ik));
    }

    for (const MixedSkinData& source : jData->skins) {
        auto skin = std::make_shared<sk::Skin>(source.name);
        for (const auto& [slotName, attachments] : source.attachments) {
            for (const auto& [name, record] : attachments) {
                if (!record) continue;
                // The try covers a single attachment: a missing slot or region costs the skin that
                // one entry, and the loop goes on with the next.
                try {
                    const int slotIndex = data->findSlot(slotName);
                    if (slotIndex < 0) throw std::runtime_error("Slot not found: " + slotName);
                    auto attachment = ReadAttachment(*record, name, *data);
                    // ReadAttachment returns null for the types it does not build; these are
                    // skipped without a warning.
                    if (attachment) skin->setAttachment(slotIndex, name, std::move(attachment));
                } catch (const std::exception& e) {
                    if (logError)
                        engine::Log::warning("[SkeletonMixed] Error reading attachment: " + name + ", path " + record->path +
                                             ", skin " + source.name + ", slot " + slotName + ", skeleton " + jData->name +
                                             ": " + e.what());
                }
            }
        }
        // The skin is added even when none of its attachments could be read.
        data->skins.push_back(skin);
        // The default skin is the same object as the one in the list, not a copy.
        if (source.name == "default") data->defaultSkin = skin;
    }

    // Only the event names are taken over; the values in the record are not read.
    for (const auto& [name, values] : jData->events) {
        sk::EventData event;
        event.name = name;
        data->events.push_back(std::move(event));
    }

    // Event timelines point into the event list: it takes its final size before any is read.
    data->events.shrink_to_fit();
    for (const auto& [name, record] : *jData->animations) {
        if (!record) continue;
        try {
            ReadAnimation(*record, name, *data);
        } catch (const std::exception& e) {
            // Unlike an attachment, a broken animation ends the read; the rethrow puts its name in
            // front of the cause.
            throw std::runtime_error("Error reading animation: " + name + ": " + e.what());
        }
    }
    data->trim();
    // An empty text means consistent; otherwise it says what is wrong and becomes part of the
    // exception.
    const std::string invalid = data->validate();
    if (!invalid.empty()) throw std::runtime_error("The mixed skeleton is inconsistent: " + invalid);
    return data;
}

// Builds one attachment from its record. An empty type means a region, an unknown one throws. The
// slot is not needed here; the caller files the result under it.
std::shared_ptr<sk::Attachment> SkeletonMixed::ReadAttachment(const SampleSkinAttachmentData& map, const std::string& name,
                                                              const sk::SkeletonData& skeletonData) {
    sk::AttachmentType type = sk::AttachmentType::Region;
    if (!map.type.empty()) {
        const auto named = sk::attachmentTypeFromName(map.type);
        if (!named) throw std::runtime_error("Unknown attachment type: " + map.type);
        type = *named;
    }
    // A record without a path uses the attachment's own name to find its region.
    const std::string path = map.path.empty() ? name : map.path;
    switch (type) {
        case sk::AttachmentType::Region: {
            auto region = _attachmentLoader->newRegionAttachment(name, path);
            region->path = path;
            region->x = finite(map.x.value_or(0)) * Scale;
            region->y = finite(map.y.value_or(0)) * Scale;
            // The scale is held at 1, so the size comes from width and height alone.
            region->scaleX = 1;
            region->scaleY = 1;
            region->rotation = static_cast<float>(map.rotation.value_or(0));
            region->width = static_cast<float>(map.width) * Scale;
            region->height = static_cast<float>(map.height) * Scale;
            // Stays after the assignments above, since the offset depends on the placement and
            // size.
            region->updateOffset();
            return region;
        }
        case sk::AttachmentType::Mesh: {
            auto mesh = _attachmentLoader->newMeshAttachment(name, path);
            mesh->path = path;
            mesh->width = static_cast<float>(map.width) * Scale;
            mesh->height = static_cast<float>(map.height) * Scale;
            // The uvs are read first because their number tells ReadVertices how many coordinates
            // to expect: 8 numbers mean 4 vertices.
            if (map.uvs) mesh->regionUVs = *map.uvs;
            if (mesh->regionUVs.size() % 2 != 0) throw std::runtime_error("Mesh uvs are not pairs");
            ReadVertices(map.vertices.get(), *mesh, static_cast<int>(mesh->regionUVs.size()));
            if (map.triangles)
                for (int t : *map.triangles) {
                    // worldVerticesLength was set by ReadVertices and counts two numbers per
                    // vertex, so a length of 8 allows the indices 0 to 3. The test also comes
                    // before the cast, which would turn a negative index into a huge one.
                    if (t < 0 || t >= mesh->worldVerticesLength / 2) throw std::runtime_error("Mesh triangle index past its vertices");
                    mesh->triangles.push_back(static_cast<uint32_t>(t));
                }
            mesh->updateUVs();
            // The record counts hull vertices, hullLength counts coordinates: 4 becomes 8.
            if (map.hull) mesh->hullLength = *map.hull * 2;
            if (map.edges) mesh->edges = *map.edges;
            return mesh;
        }
        case sk::AttachmentType::Clipping: {
            auto clipping = _attachmentLoader->newClippingAttachment(name);
            if (!map.end.empty()) {
                clipping->endSlot = skeletonData.findSlot(map.end);
                if (clipping->endSlot < 0) throw std::runtime_error("Clipping end slot not found: " + map.end);
            }
            const int count = map.vertexCount.value_or(0);
            // The upper limit of 1048576 keeps the doubled count, and the reserves made from it,
            // far from overflowing.
            if (count < 0 || count > (1 << 20)) throw std::runtime_error("Clipping vertex count out of range");
            ReadVertices(map.vertices.get(), *clipping, count * 2);
            return clipping;
        }
        default: return nullptr;
    }
}

// Fills the attachment from either of two layouts, told apart by length alone: exactly
// verticesLength numbers are plain x, y pairs, and any other length is read as weighted vertices.
// A weighted vertex is a bone count followed by four numbers per bone: index, x, y and weight.
void SkeletonMixed::ReadVertices(const std::vector<float>* vertices, sk::VertexAttachment& attachment,
                                 int verticesLength) const {
    static const std::vector<float> none;
    // A null list counts as empty: fine when no vertices are expected, otherwise rejected by the
    // count check at the end.
    const std::vector<float>& values = vertices ? *vertices : none;
    attachment.worldVerticesLength = verticesLength;
    if (values.size() == static_cast<size_t>(verticesLength)) {
        attachment.vertices.reserve(values.size());
        for (float v : values) attachment.vertices.push_back(finite(v) * Scale);
        return;
    }
    // Both reserves are estimates; the lists grow when a mesh has more bones per vertex.
    attachment.bones.reserve(static_cast<size_t>(verticesLength) * 3);
    attachment.vertices.reserve(static_cast<size_t>(verticesLength) * 9);
    size_t i = 0;
    int vertexCount = 0;
    while (i < values.size()) {
        const float countValue = values[i++];
        // Makes sure that four numbers per bone are really left before they are read: with 9
        // numbers remaining, 9 / 4 allows at most 2 bones. The bound also keeps the cast to int in
        // range.
        if (!std::isfinite(countValue) || countValue < 0 || countValue > static_cast<float>((values.size() - i) / 4))
            throw std::runtime_error("Weighted vertex bone count runs past the list");
        const int n = static_cast<int>(countValue);
        // Counts and bone indices share one list, and the coordinates go to the other. With a
        // Scale of 0.01, the input 1, 5, 10, 20, 1 adds 1, 5 to bones and 0.1, 0.2, 1 to vertices.
        attachment.bones.push_back(n);
        for (int k = 0; k < n; ++k, i += 4) {
            const float bone = values[i];
            if (!std::isfinite(bone)) throw std::runtime_error("Weighted vertex bone index is not a number");
            attachment.bones.push_back(static_cast<int>(bone));
            attachment.vertices.push_back(finite(values[i + 1]) * Scale);
            attachment.vertices.push_back(finite(values[i + 2]) * Scale);
            attachment.vertices.push_back(finite(values[i + 3]));
        }
        ++vertexCount;
    }
    // Every vertex needs one uv pair, so the vertices counted here must make up the expected
    // length.
    if (vertexCount * 2 != verticesLength) throw std::runtime_error("Weighted vertices do not match the uvs");
}

// Collects the timelines of one animation and appends it to skeletonData at the very end, so an
// exception on the way adds nothing. Slots, bones and events are looked up by name and have to be
// in skeletonData already.
void SkeletonMixed::ReadAnimation(const SampleAnimationData& map, const std::string& name, sk::SkeletonData& skeletonData) const {
    std::vector<std::unique_ptr<sk::Timeline>> timelines;
    // A key without a time sits at 0.
    auto timeOf = [](const auto& key) { return finite(key.time.value_or(0)); };
    if (map.slots) {
        for (const auto& [slotName, keys] : *map.slots) {
            const int slot = skeletonData.findSlot(slotName);
            if (slot < 0) throw std::runtime_error("Slot not found: " + slotName);
            // The name is checked before the null test, so an unknown slot throws even when it has
            // no keys.
            if (!keys) continue;
            if (keys->attachment) {
                auto timeline = std::make_unique<sk::AttachmentTimeline>(slot);
                for (const auto& key : *keys->attachment) timeline->addFrame(timeOf(key), key.name);
                timelines.push_back(std::move(timeline));
            }
            if (keys->color) {
                auto timeline = std::make_unique<sk::ColorTimeline>(slot);
                for (const auto& key : *keys->color) {
                    // A key's colour must have eight hex digits; all four channels are taken from
                    // it.
                    sk::Color c{ToColor(key.color, 0, 8), ToColor(key.color, 1, 8), ToColor(key.color, 2, 8), ToColor(key.color, 3, 8)};
                    timeline->addFrame(timeOf(key), c, curveOf(key));
                }
                timelines.push_back(std::move(timeline));
            }
        }
    }
    if (map.bones) {
        using Property = sk::BoneTimeline::Property;
        for (const auto& [boneName, keys] : *map.bones) {
            const int bone = skeletonData.findBone(boneName);
            if (bone < 0) throw std::runtime_error("Bone not found: " + boneName);
            if (!keys) continue;
            if (keys->rotate) {
                auto timeline = std::make_unique<sk::BoneTimeline>(Property::Rotate, bone);
                // Rotation has a single value per key; the second one is filled with 0.
                for (const auto& key : *keys->rotate) timeline->addFrame(timeOf(key), finite(key.angle.value_or(0)), 0, curveOf(key));
                timelines.push_back(std::move(timeline));
            }
            // Shared by the three two-value timelines. The fallback is what a missing axis means:
            // 0 for translate and shear, 1 for scale, so that a key with only x leaves the height
            // alone. Only translation is a distance and takes Scale.
            auto pairs = [&](const auto& list, Property property, float fallback, float scale) {
                auto timeline = std::make_unique<sk::BoneTimeline>(property, bone);
                for (const auto& key : list)
                    timeline->addFrame(timeOf(key), finite(key.x.value_or(fallback)) * scale,
                                       finite(key.y.value_or(fallback)) * scale, curveOf(key));
                timelines.push_back(std::move(timeline));
            };
            if (keys->translate) pairs(*keys->translate, Property::Translate, 0, Scale);
            if (keys->scale) pairs(*keys->scale, Property::Scale, 1, 1);
            if (keys->shear) pairs(*keys->shear, Property::Shear, 0, 1);
        }
    }
    if (map.drawOrder) {
        const int n = static_cast<int>(skeletonData.slots.size());
        auto timeline = std::make_unique<sk::DrawOrderTimeline>(n);
        for (const SampleAnimationDrawOrderData& key : *map.drawOrder) {
            std::vector<int> order;
            // A key without offsets passes an empty order on to the timeline.
            if (key.offsets && !key.offsets->empty()) {
                // Also keeps the size of unchanged, computed below, from wrapping below zero.
                if (key.offsets->size() > static_cast<size_t>(n)) throw std::runtime_error("More draw-order offsets than slots");
                // -1 marks a place that no slot has taken yet.
                order.assign(static_cast<size_t>(n), -1);
                std::vector<int> unchanged(static_cast<size_t>(n) - key.offsets->size());
                int next = 0;
                size_t u = 0;
                // Places the moved slots and collects the others in unchanged. With 4 slots and
                // slot 0 moved by 2, slot 0 takes place 2 and unchanged becomes 1, 2, 3; filling
                // from the back then gives the order 1, 2, 0, 3.
                for (const auto& offset : *key.offsets) {
                    const int s = skeletonData.findSlot(offset.slot);
                    if (s < 0) throw std::runtime_error("Slot not found: " + offset.slot);
                    // next is already one past the slot handled last, so this catches a slot
                    // listed twice as well as a wrong order.
                    if (s < next) throw std::runtime_error("Draw-order offsets are not in slot order");
                    while (next != s) {
                        if (u >= unchanged.size()) throw std::runtime_error("Draw-order offsets overflow");
                        unchanged[u++] = next++;
                    }
                    // The sum is made in 64 bits, so an extreme offset cannot overflow before the
                    // range check. When the place is taken, the slot moves on to the next free
                    // one.
                    long long p = static_cast<long long>(next) + offset.offset;
                    while (p >= 0 && p < n && order[static_cast<size_t>(p)] != -1) ++p;
                    if (p < 0 || p >= n) throw std::runtime_error("Draw-order offset moves a slot out of the skeleton");
                    order[static_cast<size_t>(p)] = next++;
                }
                // The slots after the last moved one are unchanged too.
                while (next < n) {
                    if (u >= unchanged.size()) throw std::runtime_error("Draw-order offsets overflow");
                    unchanged[u++] = next++;
                }
                // Goes backwards through both lists, so the unmoved slots keep their order among
                // themselves.
                for (size_t i = static_cast<size_t>(n); i-- > 0;)
                    if (order[i] == -1) {
                        if (u == 0) throw std::runtime_error("Draw-order offsets leave a place empty");
                        order[i] = unchanged[--u];
                    }
            }
            // The timeline has the last word: it refuses an order that does not hold each slot
            // once.
            if (!timeline->addFrame(finite(key.time), std::move(order))) throw std::runtime_error("Draw order is not a permutation");
        }
        timelines.push_back(std::move(timeline));
    }
    if (map.events) {
        auto timeline = std::make_unique<sk::EventTimeline>();
        for (const SampleAnimationEventData& key : *map.events) {
            // The timeline is given this pointer, not the name, so the event list must not be
            // reallocated afterwards.
            const sk::EventData* event = skeletonData.findEvent(key.name);
            if (!event) throw std::runtime_error("Event not found: " + key.name);
            timeline->addFrame(finite(key.time), event);
        }
        timelines.push_back(std::move(timeline));
    }
    skeletonData.animations.push_back(std::make_shared<sk::Animation>(name, std::move(timelines)));
}

}  // namespace Halvane::MorbleMixer::Engine

