#pragma once
// The loaded sample skeletons ("version" 1 samples document) and keyed animation data
// ("version" 1 animations document), held for the rest of the process and only read after
// loading. A wrong version leaves the fields that document fills absent, silently; a text
// that is no JSON object, or an animations document without its header array or animations
// object, throws std::runtime_error (what was loaded before stays).
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mixer/mixer2d/mixing/SplatSkeletonMixer.h"
#include "mixer/mixer2d/samples/IMorbleMixerStuff.h"

namespace Halvane::MorbleMixer {

class MorbleMixerStuff final : public IMorbleMixerStuff {
public:
    void Load(std::string_view samplesJson, std::string_view animationsJson);
    void LoadSamples(std::string_view jsonStr);
    void LoadAnimations(std::string_view jsonStr);

    MixedSkeletonData GenerateAssetLite(const MorbleCombo& adultCombo, const std::vector<MorbleColorTriple>& colorVariants,
                                        const std::string& suffix) const override;

    // Loaded state (never changed after loading):
    std::optional<std::map<std::string, std::shared_ptr<const SampleSkeletonData>>> sampleSkeletonMap;
    std::optional<std::vector<AnimationHeader>> animationHeaders;
    std::optional<std::map<std::string, std::shared_ptr<const SampleAnimationData>>> animationCRCMap;
    std::optional<SortingRules> sortingRules;
    std::optional<OrderedMap<OrderedMap<std::shared_ptr<const SampleAnimationSlotData>>>> accessoryAnims;
};

}  // namespace Halvane::MorbleMixer
