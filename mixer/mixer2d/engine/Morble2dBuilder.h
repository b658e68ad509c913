#pragma once
// Turns a Morble's 128-digit hexadecimal genes into a 2D skeleton data asset: genes → body
// structure → combo (rewritten by the caller's meta and the part overrides) → merged sample
// skeletons → the runtime's skeleton data on the splat atlas.
#include <map>
#include <memory>
#include <string>

#include "engine/skeleton2d/SkeletonDataAsset.h"
#include "mixer/mixer2d/engine/MorbleMixerMaterials.h"

namespace Halvane::MorbleMixer::Engine {

struct Morble2dBuilderResult {
    std::string error;  // empty on success
    std::shared_ptr<engine::skeleton2d::SkeletonDataAsset> skeletonDataAsset;
    MorbleCombo adultCombo;
    std::shared_ptr<const engine::DrawMaterial> sharedGraphicMaterial;
};

class Morble2dBuilder {
public:
    void Init(std::shared_ptr<IMorbleMixerMaterials> morbleMixerMaterials);

    std::shared_ptr<IMorbleMixerMaterials> morbleMixerMaterials;
    bool isGraphicLinear = false;

    Morble2dBuilderResult BuildSkeletonFromGene(const std::string& morbleId, const std::string& genesStr, float scale,
                                                bool isGraphic);
    Morble2dBuilderResult BuildSkeletonFromGene(const std::string& morbleId, const std::string& genesStr,
                                                const MorbleCombo& meta, float scale, bool isGraphic);
    Morble2dBuilderResult BuildSkeletonFromGene(const std::string& morbleId, const MorbleBodyStructure& bodyStructure,
                                                const MorbleCombo& meta, float scale, bool isGraphic);
    Morble2dBuilderResult BuildSkeletonAdultCombo(MorbleCombo adultCombo, uint8_t colorVariant, float scale, bool isGraphic);
    static std::optional<std::string> OverridePartSample(MorblePartType partType, const MorbleCombo& combo,
                                                         const IMorbleGenesStuff& genesStuff);
    std::shared_ptr<engine::skeleton2d::SkeletonDataAsset> CreateMixedSkeletonDataAsset(const MixedSkeletonData* mixed,
                                                                                        float scale, bool isGraphic);

    // The gene text as a gene number: "0x" dropped, padded to 128 digits, non-hex → zero.
    static GeneNumber GenesFromText(const std::string& genesStr);
    // The id as stored under "body-id": short ids padded on the left to sit centred.
    static std::string PaddedId(const std::string& morbleId);
};

}  // namespace Halvane::MorbleMixer::Engine
