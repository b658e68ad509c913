#pragma once
// The seven 2D parts in merge order and the merged 2D skeleton handed from the mixer and
// the asset assembly to the conversion. Bone and IK records are the samples' own (shared);
// slots are copies carrying their part's colour variant and shift.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "mixer/mixer2d/samples/SampleRecords.h"

namespace Halvane::MorbleMixer {

enum class BoneComboType { body = 0, back, ear, eyes, horn, tail, mouth, count };

inline constexpr std::array<const char*, 7> BONE_NAMES = {"body", "back", "ear", "eyes", "horn", "tail", "mouth"};

// The sample chosen for each part, indexed by BoneComboType; empty: no sample.
using BoneCombo = std::array<std::string, 7>;

struct MorbleColorTriple {
    BoneComboType part = BoneComboType::body;
    uint8_t colorVariant = 0;
    uint8_t colorShift = 0;
};

struct MixedSlotData {
    std::string name, bone, color, attachment, blendMode;
    uint8_t colorVariant = 0;
    uint8_t colorShift = 0;
    static MixedSlotData FromSample(const SampleSlotData& sample) {
        return {sample.slotName, sample.bone, sample.color, sample.attachment, sample.blendMode, 0, 0};
    }
};

struct MixedSkinData {
    std::string name;
    OrderedMap<SampleAttachments> attachments;  // slot name → attachments by name
};

struct MixedSkeletonData {
    std::string name;
    std::vector<std::shared_ptr<const SampleBoneData>> bones;
    std::vector<MixedSlotData> slots;
    std::vector<MixedSkinData> skins;
    std::vector<std::shared_ptr<const SampleIkData>> ik;
    SampleEvents events;
    std::optional<OrderedMap<std::shared_ptr<const SampleAnimationData>>> animations;
};

}  // namespace Halvane::MorbleMixer
