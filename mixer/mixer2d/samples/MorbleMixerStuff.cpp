/*
 * Fills the loaded state of MorbleMixerStuff from two JSON texts. Each loader parses its text,
 * checks the version, has SampleJSONLoader build the records into local containers, and then moves
 * those into the optional fields. GenerateAssetLite later reads these fields, and it throws if the
 * sample map was never set. The two loaders fill separate fields, so neither depends on the other
 * having run first.
 */
#include "mixer/mixer2d/samples/MorbleMixerStuff.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "mixer/mixer2d/json/LenientJson.h"
#include "mixer/mixer2d/samples/SampleJSONLoader.h"

namespace Halvane::MorbleMixer {

using nlohmann::json;

namespace {
// Parsing runs with exceptions switched off, so malformed text comes back as a discarded value.
// Broken JSON and a valid non-object such as [1] therefore end in the same std::runtime_error,
// with what naming the text.
json parseObject(std::string_view text, const char* what) {
    json document = json::parse(text.begin(), text.end(), nullptr, false);
    if (document.is_discarded() || !document.is_object()) throw std::runtime_error(std::string(what) + " is no JSON object");
    return document;
}
}  // namespace

// If the samples text throws, the animations text is not read at all; if the animations text
// throws, the new samples are already in place.
void MorbleMixerStuff::Load(std::string_view samplesJson, std::string_view animationsJson) {
    LoadSamples(samplesJson);
    LoadAnimations(animationsJson);
}

void MorbleMixerStuff::LoadSamples(std::string_view jsonStr) {
    const json document = parseObject(jsonStr, "the samples text");
    if (Json::intOr0(document, "version") != 1) return;
    std::map<std::string, std::shared_ptr<const SampleSkeletonData>> map;
    for (const auto& [name, value] : Json::objectOrEmpty(document, "items").items())
        map.emplace(name, SampleJSONLoader::LoadSampleSkeletonData(value));
    // Assigned after the whole map is built, so an exception while reading an item leaves the
    // earlier map intact.
    sampleSkeletonMap = std::move(map);
    // The rules are optional: without this member, rules from an earlier load stay as they were.
    if (Json::member(document, "sortingRules")) {
        SortingRules rules;
        for (const auto& [name, value] : Json::objectOrEmpty(document, "sortingRules").items()) {
            std::vector<std::string> names;
            // A value that is no array still yields a rule, with an empty name list. A non-string
            // item becomes an empty text, so later names keep their positions.
            if (value.is_array())
                for (const json& item : value) names.push_back(item.is_string() ? item.get<std::string>() : std::string());
            rules.emplace_back(name, std::move(names));
        }
        sortingRules = std::move(rules);
    }
    // Two levels, slot name and then accessory name, leading to the slot tracks that
    // GenerateAssetLite adds to the idle animations.
    if (Json::member(document, "accessoryAnims")) {
        OrderedMap<OrderedMap<std::shared_ptr<const SampleAnimationSlotData>>> anims;
        for (const auto& [slot, value] : Json::objectOrEmpty(document, "accessoryAnims").items()) {
            OrderedMap<std::shared_ptr<const SampleAnimationSlotData>> inner;
            if (value.is_object())
                for (const auto& [accessory, tracks] : value.items())
                    inner.emplace_back(accessory, SampleJSONLoader::LoadSampleAnimationSlotData(tracks));
            anims.emplace_back(slot, std::move(inner));
        }
        accessoryAnims = std::move(anims);
    }
}

void MorbleMixerStuff::LoadAnimations(std::string_view jsonStr) {
    const json document = parseObject(jsonStr, "the animations text");
    if (Json::intOr0(document, "version") != 1) return;
    const json* items = Json::member(document, "items");
    const json* header = items ? Json::member(*items, "header") : nullptr;
    const json* animations = items ? Json::member(*items, "animations") : nullptr;
    // Both parts are checked before either field is assigned, so a document lacking one of them
    // changes nothing.
    if (!header || !header->is_array() || !animations || !animations->is_object())
        throw std::runtime_error("the animations text lacks its header array or animations object");
    std::vector<AnimationHeader> headers;
    for (const json& h : *header) headers.push_back(SampleJSONLoader::LoadAnimationHeader(h));
    animationHeaders = std::move(headers);
    std::map<std::string, std::shared_ptr<const SampleAnimationData>> map;
    for (const auto& [key, value] : animations->items()) map.emplace(key, SampleJSONLoader::LoadSampleAnimationData(value));
    animationCRCMap = std::move(map);
}

}  // namespace Halvane::MorbleMixer
