// The 2D mixer's samples and animations documents: any text loads or is refused with an
// error, and whatever loaded assembles (or is refused) for any sample taken as the body.
#include <stdexcept>

#include "mixer/mixer2d/samples/MorbleMixerStuff.h"
#include "tests/fuzz/support/FuzzSupport.h"

using namespace Halvane::MorbleMixer;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::setUp();
    const std::string_view text = fuzzing::textOf(data, size);
    MorbleMixerStuff stuff;
    try {
        stuff.LoadSamples(text);
    } catch (const std::runtime_error&) {
    }
    try {
        stuff.LoadAnimations(text);
    } catch (const std::runtime_error&) {
    }
    if (!stuff.sampleSkeletonMap) return 0;
    int tried = 0;
    for (const auto& [name, sample] : *stuff.sampleSkeletonMap) {
        if (++tried > 3) break;
        MorbleCombo combo = {{"body", name}, {"back", ""}, {"ear", ""}, {"eyes", ""}, {"horn", ""}, {"tail", ""}, {"mouth", ""}};
        try {
            const MixedSkeletonData mixed = stuff.GenerateAssetLite(combo, {{BoneComboType::body, 1, 2}}, "");
            if (stuff.animationHeaders && !mixed.animations) fuzzing::fail("headers loaded but no animations assembled");
        } catch (const std::runtime_error&) {
        }
    }
    return 0;
}
