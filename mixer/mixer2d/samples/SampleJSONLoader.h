/*
 * Declares the readers that lead from parsed JSON to the records. MorbleMixerStuff calls those for
 * skeletons, accessory slot tracks, animation headers and animation data; the others are reached
 * through these. Records that are stored by pointer come back as shared_ptr, small ones such as
 * keyframes by value.
 */
#pragma once
// One reader per sample record, each from the JSON object of that record. Reading is
// lenient (see LenientJson): nothing here throws on a mistyped value.
#include <memory>
#include <nlohmann/json.hpp>

#include "mixer/mixer2d/samples/SampleRecords.h"

namespace Halvane::MorbleMixer::SampleJSONLoader {

using nlohmann::json;

// The result is not const, so a caller may still adjust it before storing it as a pointer to
// const.
std::shared_ptr<SampleSkeletonData> LoadSampleSkeletonData(const json& j);
std::shared_ptr<SampleBoneData> LoadSampleBoneData(const json& j);
std::shared_ptr<SampleSlotData> LoadSampleSlotData(const json& j);
std::shared_ptr<SampleSkinData> LoadSampleSkinData(const json& j);
std::shared_ptr<SampleSkinAttachmentData> LoadSampleSkinAttachmentData(const json& j);
std::shared_ptr<SampleIkData> LoadSampleIkData(const json& j);
SampleEventValueData LoadSampleEventValueData(const json& j);
AnimationHeader LoadAnimationHeader(const json& j);
std::shared_ptr<SampleAnimationData> LoadSampleAnimationData(const json& j);
std::shared_ptr<SampleAnimationSlotData> LoadSampleAnimationSlotData(const json& j);
SampleAnimationSlotAttachmentData LoadSampleAnimationSlotAttachmentData(const json& j);
SampleAnimationSlotColorData LoadSampleAnimationSlotColorData(const json& j);
std::shared_ptr<SampleAnimationBoneData> LoadSampleAnimationBoneData(const json& j);
SampleAnimationBoneRotateData LoadSampleAnimationBoneRotateData(const json& j);
SampleAnimationBoneTransformData LoadSampleAnimationBoneTransformData(const json& j);
SampleAnimationDrawOrderData LoadSampleAnimationDrawOrderData(const json& j);
SampleAnimationdrawOrderOffsetData LoadSampleAnimationdrawOrderOffsetData(const json& j);
SampleAnimationEventData LoadSampleAnimationEventData(const json& j);
// Writes into an existing record because the keyframe types derive from
// SampleBaseAnimationTimeData; fields added by the derived type are left untouched.
void ReadSampleBaseAnimationTimeData(const json& j, SampleBaseAnimationTimeData& record);

}  // namespace Halvane::MorbleMixer::SampleJSONLoader
