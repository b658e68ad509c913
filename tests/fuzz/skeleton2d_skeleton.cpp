// A 2D skeleton as the mixer hands it to the runtime: {"skeleton": <sample skeleton>,
// "animations": {<name>: <keyed data>}}. Whatever converts is consistent (every stored index
// in range), and posing, playing every animation and drawing never reads out of bounds.
#include <stdexcept>

#include "engine/skeleton2d/SkeletonAnimation.h"
#include "mixer/mixer2d/engine/SkeletonMixed.h"
#include "mixer/mixer2d/mixing/SplatSkeletonMixer.h"
#include "mixer/mixer2d/samples/SampleJSONLoader.h"
#include "tests/fuzz/support/FuzzSupport.h"

using namespace Halvane::MorbleMixer;
namespace sk = engine::skeleton2d;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::setUp();
    const auto document = fuzzing::parseJson(fuzzing::textOf(data, size));
    if (!document || !document->is_object()) return 0;
    // Parsed once and shared by all inputs, so only the skeleton and animations vary. One region
    // is upright and one is rotated, so both layouts can be reached by name.
    static const auto atlas = sk::Atlas::read("p.png\nsize: 64,64\nsq\n  bounds: 0,0,8,8\nwide\n  bounds: 8,0,32,16\n  rotate: true\n");
    std::shared_ptr<sk::SkeletonData> skeletonData;
    // Only conversion may refuse by throwing. An exception from the validating, posing or drawing
    // below leaves the function and ends the process as a finding.
    try {
        const auto it = document->find("skeleton");
        // A missing skeleton becomes an empty object, so the loader meets that case as well.
        auto sample = SampleJSONLoader::LoadSampleSkeletonData(it == document->end() ? nlohmann::json::object() : *it);
        SampleMap samples = {{"s", sample}};
        BoneCombo combo;
        combo[0] = "s";
        MixedSkeletonData mixed = SplatSkeletonMixer().Mix(combo, {{BoneComboType::body, 3, 2}}, samples, nullptr);
        // Puts an empty list in place, whatever the mix left there, so the input's animations have
        // somewhere to go and are the only ones.
        mixed.animations.emplace();
        const auto animations = document->find("animations");
        if (animations != document->end() && animations->is_object())
            for (const auto& [name, value] : animations->items())
                mixed.animations->emplace_back(name, SampleJSONLoader::LoadSampleAnimationData(value));
        Engine::SkeletonMixed reader(std::vector<std::shared_ptr<const sk::Atlas>>{atlas});
        reader.Scale = 0.5f;
        skeletonData = reader.ReadSkeletonData(&mixed, false);
    } catch (const std::exception&) {
        return 0;  // refused: a broken reference or a malformed list
    }
    // Checked before the data is installed, because posing and drawing follow the stored indices.
    const std::string invalid = skeletonData->validate();
    if (!invalid.empty()) fuzzing::fail("converted data is inconsistent: " + invalid);
    auto asset = std::make_shared<sk::SkeletonDataAsset>();
    asset->installSkeletonData(skeletonData);
    sk::SkeletonAnimation animation;
    animation.skeletonDataAsset = asset;
    animation.initialize();
    int track = 0;
    for (const auto& played : skeletonData->animations) {
        // Every animation gets a track of its own, 0 to 8, so up to nine are layered at once.
        if (track >= 9) break;
        animation.state()->setAnimation(track++, played, true);
    }
    engine::DrawList list;
    // Four steps of 0.37 add up to 1.48, and scaleX alternates 1, -1, 1, -1, so both plain and
    // mirrored poses are drawn.
    for (int frame = 0; frame < 4; ++frame) {
        animation.update(0.37f);
        animation.scaleX = frame % 2 ? -1.f : 1.f;
        animation.draw(list, {0, 0, 1});
    }
    return 0;
}
