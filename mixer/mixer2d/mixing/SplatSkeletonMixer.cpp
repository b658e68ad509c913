/*
 * Merges the samples chosen for the parts into one skeleton. MixEntry does the ordering: it
 * records which name must follow which in each chosen sample, sorts the names with Visit, then
 * fetches each entry from the sample that owns it. Mix runs it for bones, slots and IK, and the
 * sequence matters: bones must have their final order before MixSkins can rewrite the bone indices
 * inside weighted meshes, and the slot names must be known before their attachments are sought.
 * Entries are passed as borrowed pointers into the samples, so the samples must outlive them.
 */
#include "mixer/mixer2d/mixing/SplatSkeletonMixer.h"

#include <cmath>
#include <stdexcept>

namespace Halvane::MorbleMixer {

namespace {
const SampleSkeletonData* sampleNamed(const SampleMap& samples, const std::string& name) {
    const auto* found = findIn(samples, name);
    return found ? found->get() : nullptr;
}

// An edge points backwards: edges[name] lists the names that must come before it. Samples often
// repeat the same neighbours, so a pair already recorded is not added again.
void link(SplatSkeletonMixer::Edges& edges, const std::string& name, const std::string& prev) {
    auto& list = edges[name];
    for (const auto& existing : list)
        if (existing == prev) return;
    list.push_back(prev);
}

bool startsWith(const std::string& a, const char* b) { return a.rfind(b, 0) == 0; }
}  // namespace

bool SplatSkeletonMixer::CustomStartsWith(const std::string& a, const std::string& b) {
    if (b.empty()) return true;
    return a.size() >= b.size() && a.compare(0, b.size(), b) == 0;
}

BoneComboType SplatSkeletonMixer::GetSampleBoneType(const std::string& name) {
    if (!name.empty() && name.front() == '@') return BoneComboType::body;
    // The index found here is cast straight to BoneComboType, so BONE_NAMES and the enum must keep
    // the same order.
    for (size_t i = 0; i < BONE_NAMES.size(); ++i)
        if (CustomStartsWith(name, BONE_NAMES[i])) return static_cast<BoneComboType>(i);
    return BoneComboType::body;
}

std::string SplatSkeletonMixer::GetSampleName(const std::string& name, const BoneCombo& boneCombo) {
    return boneCombo[static_cast<size_t>(GetSampleBoneType(name))];
}

// This is true for everything that begins with none of the six part names, including "shadow",
// "@eyes" and an empty name.
bool SplatSkeletonMixer::IsBodySample(const std::string& name) {
    for (const char* part : {"back", "ear", "eyes", "horn", "tail", "mouth"})
        if (startsWith(name, part)) return false;
    return true;
}

// Null records are left out, so a position in this list may differ from the position in the
// sample's own list. An unknown entry name gives an empty list.
std::vector<const ISampleEntryData*> SplatSkeletonMixer::GetEntries(const SampleSkeletonData& sample,
                                                                    const std::string& entryName) {
    std::vector<const ISampleEntryData*> out;
    auto add = [&](const auto& list) {
        for (const auto& entry : list)
            if (entry) out.push_back(entry.get());
    };
    if (entryName == "bones") add(sample.bones);
    else if (entryName == "slots") add(sample.slots);
    else if (entryName == "ik") add(sample.ik);
    else if (entryName == "skins") add(sample.skins);
    return out;
}

// A rule places each listed name before its key. It is applied only when both already have an
// entry in edges, so a rule about names absent from this mix adds nothing, and the lookups never
// create entries.
void SplatSkeletonMixer::AddCustomBoneRule(Edges& edges, const SortingRules* sortingRules) {
    if (!sortingRules) return;
    for (const auto& [key, names] : *sortingRules) {
        for (const auto& name : names) {
            const auto it = edges.find(key);
            if (it != edges.end() && edges.count(name)) it->second.push_back(name);
        }
    }
}

// Appends root after everything it depends on. With c after b and b after a, visiting c appends a,
// b, c. Names are marked when pushed, not when finished, so a cycle between samples ends the walk
// instead of looping; the order inside the cycle then depends on where it was entered.
void SplatSkeletonMixer::Visit(const std::string& root, std::unordered_set<std::string>& visited, const Edges& edges,
                               std::vector<std::string>& sortedNames) {
    // Depth first without recursion (long chains must not exhaust the stack).
    struct Frame {
        std::string name;
        size_t next = 0;
    };
    if (visited.count(root)) return;
    visited.insert(root);
    std::vector<Frame> stack{{root, 0}};
    while (!stack.empty()) {
        Frame& top = stack.back();
        const auto it = edges.find(top.name);
        if (it != edges.end() && top.next < it->second.size()) {
            // The position advances before the push, because push_back may move the frames and
            // leave top dangling. The name itself belongs to edges and stays valid.
            const std::string& before = it->second[top.next++];
            if (!visited.count(before)) {
                visited.insert(before);
                stack.push_back({before, 0});
            }
            continue;
        }
        sortedNames.push_back(top.name);
        stack.pop_back();
    }
}

std::vector<const ISampleEntryData*> SplatSkeletonMixer::MixEntry(const std::string& entryName, const BoneCombo& boneCombo,
                                                                  const SampleMap& samples,
                                                                  const SortingRules* sortingRules) const {
    Edges edges;
    const SampleSkeletonData* body = sampleNamed(samples, boneCombo[0]);
    // A body is required, unlike the other parts: an empty name for one of those just skips it,
    // while a name without a loaded sample throws for either.
    if (!body) throw std::runtime_error("the body sample " + boneCombo[0] + " is not loaded");
    {
        const auto entries = GetEntries(*body, entryName);
        if (!entries.empty()) {
            std::string prev = entries.front()->name();
            for (size_t i = 1; i < entries.size(); ++i) {
                const std::string& name = entries[i]->name();
                // Names of other parts are passed over without breaking the chain: body1, eyes1,
                // shadow makes shadow follow body1.
                if (!IsBodySample(name)) continue;
                link(edges, name, prev);
                prev = name;
            }
        }
    }
    for (size_t part = 1; part < BONE_NAMES.size(); ++part) {
        if (boneCombo[part].empty()) continue;
        const SampleSkeletonData* sample = sampleNamed(samples, boneCombo[part]);
        if (!sample) throw std::runtime_error("the " + std::string(BONE_NAMES[part]) + " sample " + boneCombo[part] + " is not loaded");
        const auto entries = GetEntries(*sample, entryName);
        if (entries.empty()) continue;
        std::string prev = entries.front()->name();
        for (size_t i = 1; i < entries.size(); ++i) {
            const std::string& name = entries[i]->name();
            // A part's sample may also list body entries. Those beginning with "body" or "shadow"
            // stay in the chain, because they fix where the part sits relative to the body: body1,
            // eyes1 in the eyes sample puts eyes1 after body1. Entries of other parts are ignored.
            const bool taken = IsBodySample(name) ? (startsWith(name, "body") || startsWith(name, "shadow"))
                                                  : startsWith(name, BONE_NAMES[part]);
            if (!taken) continue;
            link(edges, name, prev);
            prev = name;
        }
    }
    AddCustomBoneRule(edges, sortingRules);

    std::unordered_set<std::string> visited;
    std::vector<std::string> sortedNames;
    for (const auto& [sampleName, sample] : samples) {
        if (!sample) continue;
        const auto entries = GetEntries(*sample, entryName);
        // Walking from the end lets a linked last entry pull in its whole chain of predecessors at
        // once. All samples in the map are walked, and names no chosen sample can supply drop out
        // below.
        for (size_t i = entries.size(); i-- > 0;) Visit(entries[i]->name(), visited, edges, sortedNames);
    }

    std::vector<const ISampleEntryData*> result;
    for (const std::string& name : sortedNames) {
        if (name.empty()) continue;
        // The second attempt drops the first character only to choose the sample; the full name is
        // still what is searched for. "@eyes1" is tried in the body sample, then in the eyes
        // sample. "eyes1" is tried in the eyes sample, then as "yes1", which begins with no part
        // name and so leads to the body sample. Empty names are skipped earlier because substr(1)
        // would throw on them.
        for (int attempt = 0; attempt < 2; ++attempt) {
            const std::string candidate = attempt == 0 ? name : name.substr(1);
            const std::string owner = GetSampleName(candidate, boneCombo);
            const SampleSkeletonData* sample = owner.empty() ? nullptr : sampleNamed(samples, owner);
            if (!sample) continue;
            const ISampleEntryData* found = nullptr;
            for (const ISampleEntryData* entry : GetEntries(*sample, entryName)) {
                if (entry->name() == name) {
                    found = entry;
                    break;
                }
            }
            if (found) {
                result.push_back(found);
                break;
            }
        }
    }
    return result;
}

// Bones whose parent has not been placed yet are moved to the end, keeping their relative order.
// With a child listed before its root, the result is root, child. Bones set aside are not marked
// as placed, so their own children go aside as well.
std::vector<std::shared_ptr<const SampleBoneData>> SplatSkeletonMixer::CorrectBones(
    const std::vector<std::shared_ptr<const SampleBoneData>>& bones) {
    std::unordered_set<std::string> placed;
    std::vector<std::shared_ptr<const SampleBoneData>> out, aside;
    for (const auto& bone : bones) {
        if (bone->parent.empty() || placed.count(bone->parent)) {
            out.push_back(bone);
            placed.insert(bone->boneName);
        } else {
            aside.push_back(bone);
        }
    }
    out.insert(out.end(), aside.begin(), aside.end());
    return out;
}

const SampleAttachments* SplatSkeletonMixer::GetSlotInSampleSkins(const SampleMap& samples, const std::string& skinName,
                                                                  const std::string& slotName, const std::string& sampleName) {
    const SampleSkeletonData* sample = sampleNamed(samples, sampleName);
    if (!sample) return nullptr;
    for (const auto& skin : sample->skins) {
        // The first skin with the right name settles the search, even if it lacks the slot.
        if (!skin || skin->skinName != skinName) continue;
        return findIn(skin->attachments, slotName);
    }
    return nullptr;
}

namespace {
// The weighted mesh's bone indices moved from its sample's bone order to the mixed order.
// Every read is bounds-checked: a malformed list is refused.
std::vector<float> remapWeighted(const std::vector<float>& vertices, const SampleSkeletonData& sample,
                                 const std::unordered_map<std::string, int>& mixedIndex) {
    std::vector<float> v = vertices;
    size_t i = 0;
    auto wholeAt = [&](size_t at) {
        const float value = v[at];
        if (!std::isfinite(value)) throw std::runtime_error("a weighted mesh holds a value that is not a number");
        return static_cast<long long>(value);
    };
    // The list is a run of vertices, each a count n followed by n groups of four values whose
    // first is a bone index. If a sample's bone 1 sits at 7 in the mix, the vertex 1, 1, x, y, w
    // becomes 1, 7, x, y, w. A bone that is not in the mix becomes -1.
    while (i < v.size()) {
        const long long n = wholeAt(i);
        i += 1;
        // Dividing the remaining length by 4 avoids multiplying an untrusted count, and it ensures
        // that all n groups lie inside the list before they are read.
        if (n < 0 || static_cast<unsigned long long>(n) > (v.size() - i) / 4)
            throw std::runtime_error("a weighted mesh's bone count runs past its vertex list");
        for (long long k = 0; k < n; ++k, i += 4) {
            const long long bone = wholeAt(i);
            if (bone < 0 || static_cast<unsigned long long>(bone) >= sample.bones.size())
                throw std::runtime_error("a weighted mesh names a bone its sample lacks");
            const auto it = mixedIndex.find(sample.bones[static_cast<size_t>(bone)]->boneName);
            v[i] = static_cast<float>(it == mixedIndex.end() ? -1 : it->second);
        }
    }
    return v;
}

// Only weighted meshes hold bone indices, and they are recognised by length. Three vertices have 6
// uv values; plain vertices also have 6 values, while weighted ones with one bone each have 3 * (1
// + 4) = 15. The rewritten list is a new one, so the sample's own vertices stay unchanged for
// later mixes.
SampleAttachments remap(const SampleAttachments& attachments, const SampleSkeletonData& sample,
                        const std::unordered_map<std::string, int>& mixedIndex) {
    SampleAttachments out;
    for (const auto& [name, attachment] : attachments) {
        if (!attachment) continue;
        auto copy = attachment->CloneLite();
        if (copy->type == "mesh" && copy->vertices) {
            const size_t uvCount = copy->uvs ? copy->uvs->size() : 0;
            if (uvCount < copy->vertices->size())
                copy->vertices = std::make_shared<const std::vector<float>>(remapWeighted(*copy->vertices, sample, mixedIndex));
        }
        out.emplace_back(name, std::move(copy));
    }
    return out;
}
}  // namespace

std::vector<MixedSkinData> SplatSkeletonMixer::MixSkins(const BoneCombo& boneCombo, const SampleMap& samples,
                                                        const std::vector<std::string>& boneNames,
                                                        const std::vector<std::string>& skinNames,
                                                        const std::vector<std::string>& slotNames) const {
    std::unordered_map<std::string, int> mixedIndex;
    // These names must be in the final bone order, since their positions are written into the
    // meshes. For a repeated name the first position holds.
    for (size_t i = 0; i < boneNames.size(); ++i) mixedIndex.emplace(boneNames[i], static_cast<int>(i));
    std::vector<MixedSkinData> skins;
    for (const std::string& skinName : skinNames) {
        MixedSkinData skin;
        skin.name = skinName;
        for (const std::string& slotName : slotNames) {
            const std::string owner = GetSampleName(slotName, boneCombo);
            const SampleAttachments* found = owner.empty() ? nullptr : GetSlotInSampleSkins(samples, skinName, slotName, owner);
            std::string from = owner;
            if (!found) {
                // The body sample fills in for a slot its own part cannot supply. The source name
                // must change with it, because bone indices are relative to the sample that the
                // mesh came from.
                found = GetSlotInSampleSkins(samples, skinName, slotName, boneCombo[0]);
                from = boneCombo[0];
            }
            if (!found) continue;
            skin.attachments.emplace_back(slotName, remap(*found, *sampleNamed(samples, from), mixedIndex));
        }
        skins.push_back(std::move(skin));
    }
    return skins;
}

// Name and animations are left at their defaults. An exception from any step leaves the caller
// with no partial result.
MixedSkeletonData SplatSkeletonMixer::Mix(const BoneCombo& boneCombo, const std::vector<MorbleColorTriple>& colorVariants,
                                          const SampleMap& samples, const SortingRules* sortingRules) const {
    MixedSkeletonData mixed;
    std::vector<std::shared_ptr<const SampleBoneData>> mixedBones;
    for (const ISampleEntryData* entry : MixEntry("bones", boneCombo, samples, sortingRules)) {
        // The entries are the samples' own records; find the shared pointer that owns each.
        for (const auto& [name, sample] : samples) {
            bool done = false;
            for (const auto& bone : sample->bones) {
                if (bone.get() == entry) {
                    mixedBones.push_back(bone);
                    done = true;
                    break;
                }
            }
            if (done) break;
        }
    }
    // The name list is taken after this correction, so mesh indices refer to the order actually
    // stored.
    mixed.bones = CorrectBones(mixedBones);
    std::vector<std::string> boneNames;
    for (const auto& bone : mixed.bones) boneNames.push_back(bone->boneName);

    std::vector<std::string> slotNames;
    for (const ISampleEntryData* entry : MixEntry("slots", boneCombo, samples, sortingRules)) {
        const auto* slot = static_cast<const SampleSlotData*>(entry);
        MixedSlotData m = MixedSlotData::FromSample(*slot);
        const BoneComboType part = GetSampleBoneType(slot->slotName);
        // The slot's own part wins wherever its triple stands in the list; a body triple met
        // earlier is only provisional. With body 3/1 and eyes 5/0, "eyes1" gets 5/0 and "tail1"
        // gets 3/1. With neither triple the slot keeps 0/0.
        for (const MorbleColorTriple& triple : colorVariants) {
            if (triple.part == part) {
                m.colorVariant = triple.colorVariant;
                m.colorShift = triple.colorShift;
                break;
            }
            if (triple.part == BoneComboType::body) {
                m.colorVariant = triple.colorVariant;
                m.colorShift = triple.colorShift;
            }
        }
        slotNames.push_back(m.name);
        mixed.slots.push_back(std::move(m));
    }

    // IK constraints are ordered by the samples alone, without the custom rules.
    for (const ISampleEntryData* entry : MixEntry("ik", boneCombo, samples, nullptr)) {
        for (const auto& [name, sample] : samples) {
            bool done = false;
            for (const auto& ik : sample->ik) {
                if (ik.get() == entry) {
                    mixed.ik.push_back(ik);
                    done = true;
                    break;
                }
            }
            if (done) break;
        }
    }
    mixed.skins = MixSkins(boneCombo, samples, boneNames, {"default"}, slotNames);
    for (const auto& [name, sample] : samples) {
        // Event names are united in the order they are first met. Their values are not carried
        // over: each name ends with an empty map.
        for (const auto& [eventName, values] : sample->events) {
            bool replaced = false;
            for (auto& [existing, inner] : mixed.events) {
                if (existing == eventName) {
                    inner.clear();
                    replaced = true;
                }
            }
            if (!replaced) mixed.events.emplace_back(eventName, OrderedMap<SampleEventValueData>{});
        }
    }
    return mixed;
}

}  // namespace Halvane::MorbleMixer
