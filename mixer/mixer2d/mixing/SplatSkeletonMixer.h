#pragma once
// Merges the sample skeletons chosen for one Morble into one MixedSkeletonData. Every bone,
// slot, IK constraint and skin entry belongs to the part its name begins with ("@" names
// and names of no part belong to the body) and is taken from that part's sample; the order
// of entries is the union of the orders the samples list them in. No state; reads only.
// Data that breaks the merge's limits (a named sample missing, a malformed weighted mesh)
// throws std::runtime_error; nothing is logged here.
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "mixer/mixer2d/mixing/MixedSkeletonData.h"

namespace Halvane::MorbleMixer {

using SampleMap = OrderedMap<std::shared_ptr<const SampleSkeletonData>>;
using SortingRules = OrderedMap<std::vector<std::string>>;

class SplatSkeletonMixer {
public:
    MixedSkeletonData Mix(const BoneCombo& boneCombo, const std::vector<MorbleColorTriple>& colorVariants,
                          const SampleMap& samples, const SortingRules* sortingRules) const;
    std::vector<const ISampleEntryData*> MixEntry(const std::string& entryName, const BoneCombo& boneCombo,
                                                  const SampleMap& samples, const SortingRules* sortingRules) const;
    static std::vector<const ISampleEntryData*> GetEntries(const SampleSkeletonData& sample, const std::string& entryName);
    static std::vector<std::shared_ptr<const SampleBoneData>> CorrectBones(
        const std::vector<std::shared_ptr<const SampleBoneData>>& bones);
    static std::string GetSampleName(const std::string& name, const BoneCombo& boneCombo);
    static BoneComboType GetSampleBoneType(const std::string& name);
    static bool CustomStartsWith(const std::string& a, const std::string& b);
    static bool IsBodySample(const std::string& name);

    using Edges = std::unordered_map<std::string, std::vector<std::string>>;
    static void AddCustomBoneRule(Edges& edges, const SortingRules* sortingRules);
    static void Visit(const std::string& name, std::unordered_set<std::string>& visited, const Edges& edges,
                      std::vector<std::string>& sortedNames);

    std::vector<MixedSkinData> MixSkins(const BoneCombo& boneCombo, const SampleMap& samples,
                                        const std::vector<std::string>& boneNames, const std::vector<std::string>& skinNames,
                                        const std::vector<std::string>& slotNames) const;
    static const SampleAttachments* GetSlotInSampleSkins(const SampleMap& samples, const std::string& skinName,
                                                         const std::string& slotName, const std::string& sampleName);
};

}  // namespace Halvane::MorbleMixer
