// The asset assembly: the samples a combo names merged into one skeleton, the accessory
// slots dressed, and every animation patched together from the keyed data each part's
// sample names for it.
#include <set>
#include <stdexcept>

#include "mixer/mixer2d/samples/MorbleMixerStuff.h"

namespace Halvane::MorbleMixer {

namespace {
// Slots whose attachment the combo chooses directly: the slot name doubles as the combo key, and
// the value there names the accessory.
const std::set<std::string> kAccessorySlots = {"body-air", "body-cheek", "body-ground", "body-hip", "body-neck"};
// The animations that receive the tracks from accessoryAnims; in other animations the accessory
// slots get no such tracks.
const std::set<std::string> kIdleAnimations = {"action/idle/normal", "action/idle/random-01", "action/idle/random-02",
                                               "action/idle/random-03", "action/idle/random-04"};

// Null means the key is missing, which callers treat differently from a present but empty value.
// The pointer refers into the combo and lasts as long as that entry does.
const std::string* comboValue(const MorbleCombo& combo, const std::string& key) {
    const auto it = combo.find(key);
    return it == combo.end() ? nullptr : &it->second;
}
}  // namespace

// Works in four stages: resolve the combo's parts to samples, let SplatSkeletonMixer merge them,
// put the chosen accessories into the first skin, then build one animation per usable header.
// Loaded state is only read. Without animation headers the merged skeleton is returned as soon as
// its accessories are set.
MixedSkeletonData MorbleMixerStuff::GenerateAssetLite(const MorbleCombo& adultCombo,
                                                      const std::vector<MorbleColorTriple>& colorVariants,
                                                      const std::string& suffix) const {
    if (!sampleSkeletonMap) throw std::runtime_error("the samples are not loaded");
    BoneCombo boneCombo;
    // Each part in BONE_NAMES must be a key of the combo, though its value may be empty for a part
    // without a sample. Position 0 is the exception checked below, since its sample also supplies
    // the draw order.
    for (size_t i = 0; i < BONE_NAMES.size(); ++i) {
        const std::string* value = comboValue(adultCombo, BONE_NAMES[i]);
        if (!value) throw std::runtime_error(std::string("the combo lacks the part ") + BONE_NAMES[i]);
        boneCombo[i] = *value;
    }
    if (boneCombo[0].empty()) throw std::runtime_error("the combo names no body sample");

    SampleMap samples;
    // Inner keys are the suffixed sample names while samples uses the bare ones, so keyOf has to
    // add the suffix again before looking here.
    std::map<std::string, std::map<std::string, std::string>> keyOverrides;  // animation → sample → key
    for (const std::string& name : boneCombo) {
        // A sample named by several parts is merged once.
        if (name.empty() || findIn(samples, name)) continue;
        // With suffix "lite", the combo value "horn-1" is looked up as "horn-1-lite" but still
        // stored in samples under "horn-1", the name boneCombo holds.
        const std::string lookupName = suffix.empty() ? name : name + "-" + suffix;
        const auto it = sampleSkeletonMap->find(lookupName);
        if (it == sampleSkeletonMap->end()) continue;
        for (const auto& [animation, key] : it->second->keyAnimations) keyOverrides[animation].emplace(lookupName, key);
        samples.emplace_back(name, it->second);
    }
    // Lookups that failed above were passed over; this loop turns them into an error that gives
    // the bare name, without the suffix.
    for (const std::string& name : boneCombo)
        if (!name.empty() && !findIn(samples, name)) throw std::runtime_error("the sample " + name + " is not loaded");

    MixedSkeletonData mixed = SplatSkeletonMixer().Mix(boneCombo, colorVariants, samples, sortingRules ? &*sortingRules : nullptr);

    if (!mixed.skins.empty()) {
        // Only the first skin is dressed; further skins keep what the mixer gave them.
        for (auto& [slotName, attachments] : mixed.skins.front().attachments) {
            if (!kAccessorySlots.count(slotName)) continue;
            const std::string* v = comboValue(adultCombo, slotName);
            if (!v) continue;
            // Holds its own reference, because a and b point into the attachment list, which
            // emplace_back below may reallocate.
            std::shared_ptr<const SampleSkinAttachmentData> chosen;
            // The exact accessory name wins over the numbered one: "hat" is tried first, then
            // "hat_00". If neither exists, the slot keeps its attachments unchanged.
            if (const auto* a = findIn(attachments, *v)) chosen = *a;
            else if (const auto* b = findIn(attachments, *v + "_00")) chosen = *b;
            if (!chosen) continue;
            bool replaced = false;
            // The choice is stored under the slot's own name, replacing an entry of that name or
            // adding one; the entry under the accessory's name remains as well.
            for (auto& [name, attachment] : attachments) {
                if (name == slotName) {
                    attachment = chosen;
                    replaced = true;
                }
            }
            if (!replaced) attachments.emplace_back(slotName, chosen);
        }
    }

    if (!animationHeaders) return mixed;
    OrderedMap<std::shared_ptr<const SampleAnimationData>> animations;
    for (const AnimationHeader& h : *animationHeaders) {
        // Static so that ov can refer to an empty map when no sample overrides this animation.
        static const std::map<std::string, std::string> none;
        const auto ovIt = keyOverrides.find(h.name);
        const auto& ov = ovIt == keyOverrides.end() ? none : ovIt->second;
        // With neither an override nor a default key there is no data to find, so the animation is
        // left out of the result.
        if (ov.empty() && h.defaultKey.empty()) continue;
        // Compares against animations already built; a header skipped just above does not count as
        // a duplicate.
        for (const auto& [existing, data] : animations)
            if (existing == h.name) throw std::runtime_error("two animation headers are named " + h.name);
        // Picks the data key for one owning sample: its override if it has one, else the header's
        // default. With default "k0" and the override "horn-1-lite" to "k7", owner "horn-1" under
        // suffix "lite" gives "k7", and an owner without an override gives "k0".
        auto keyOf = [&](const std::string& owner) {
            if (owner.empty()) return h.defaultKey;
            const std::string looked = suffix.empty() ? owner : owner + "-" + suffix;
            const auto it = ov.find(looked);
            return it != ov.end() ? it->second : h.defaultKey;
        };
        // Null covers an empty key, unloaded animation data and an unknown key alike; callers then
        // add no track. The pointer is borrowed from animationCRCMap.
        auto dataOf = [&](const std::string& key) -> const SampleAnimationData* {
            if (key.empty() || !animationCRCMap) return nullptr;
            const auto it = animationCRCMap->find(key);
            return it == animationCRCMap->end() ? nullptr : it->second.get();
        };
        auto data = std::make_shared<SampleAnimationData>();
        // Both lists exist even if no track is found, which the unchecked dereferences below rely
        // on.
        data->bones.emplace();
        data->slots.emplace();
        // Tracks are patched per bone: each bone asks the data of the sample that owns it, so one
        // animation can combine several keys. Going through the merged bones also leaves out
        // tracks for bones the skeleton lacks.
        for (const auto& bone : mixed.bones) {
            const SampleAnimationData* source = dataOf(keyOf(SplatSkeletonMixer::GetSampleName(bone->boneName, boneCombo)));
            if (!source || !source->bones) continue;
            if (const auto* track = findIn(*source->bones, bone->boneName)) data->bones->emplace_back(bone->boneName, *track);
        }
        for (const MixedSlotData& slot : mixed.slots) {
            const SampleAnimationData* source = dataOf(keyOf(SplatSkeletonMixer::GetSampleName(slot.name, boneCombo)));
            if (!source || !source->slots) continue;
            if (const auto* track = findIn(*source->slots, slot.name)) data->slots->emplace_back(slot.name, *track);
        }
        // Runs after the slot loop so that a track already taken from sample data is noticed; a
        // second track for the same slot throws instead of overriding the first.
        if (kIdleAnimations.count(h.name) && accessoryAnims) {
            for (const auto& [slotName, byAccessory] : *accessoryAnims) {
                const std::string* v = comboValue(adultCombo, slotName);
                if (!v) continue;
                const auto* tracks = findIn(byAccessory, *v);
                if (!tracks) continue;
                if (findIn(*data->slots, slotName))
                    throw std::runtime_error("the slot " + slotName + " has two tracks in " + h.name);
                data->slots->emplace_back(slotName, *tracks);
            }
        }
        // Draw order comes from the body sample's data alone, since it concerns the slot list as a
        // whole and is not patched per part.
        const SampleAnimationData* bodyData = dataOf(keyOf(boneCombo[0]));
        if (bodyData && bodyData->drawOrder) {
            std::vector<SampleAnimationDrawOrderData> order;
            // Stays -1 when there is no slot named "body"; all offsets are then dropped.
            int bodyAt = -1;
            for (size_t i = 0; i < mixed.slots.size(); ++i)
                if (mixed.slots[i].name == "body") {
                    bodyAt = static_cast<int>(i);
                    break;
                }
            for (const SampleAnimationDrawOrderData& d : *bodyData->drawOrder) {
                SampleAnimationDrawOrderData key;
                key.time = d.time;
                if (d.offsets) {
                    key.offsets.emplace();
                    for (const auto& o : *d.offsets) {
                        int at = -1;
                        for (size_t i = 0; i < mixed.slots.size(); ++i)
                            if (mixed.slots[i].name == o.slot) {
                                at = static_cast<int>(i);
                                break;
                            }
                        // The stored offset is not used, as positions in the merged slot list
                        // differ from those in the sample. A slot at 3 with the body at 8 gets 8 -
                        // 3 = 5, which moves it to the body's place. Slots that are missing, or at
                        // or behind the body, get no entry.
                        if (at >= 0 && bodyAt >= 0 && at < bodyAt) key.offsets->push_back({o.slot, bodyAt - at});
                    }
                }
                // A key whose offsets were all dropped is kept with its time and an empty list.
                order.push_back(std::move(key));
            }
            if (!order.empty()) data->drawOrder = std::move(order);
        }
        animations.emplace_back(h.name, std::move(data));
    }
    mixed.animations = std::move(animations);
    return mixed;
}

}  // namespace Halvane::MorbleMixer
