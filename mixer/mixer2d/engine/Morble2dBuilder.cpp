/*
 * Carries a figure from gene text to a skeleton data asset through a chain of overloads. Each
 * BuildSkeletonFromGene overload does one step and passes on its result: text to gene number and
 * body structure, then structure to combo and colour variant. BuildSkeletonAdultCombo rewrites the
 * combo, merges the samples and has CreateMixedSkeletonDataAsset convert them. All steps draw on
 * the provider given to Init; missing tables throw, while a failed conversion comes back as an
 * error text with a null asset.
 */
#include "mixer/mixer2d/engine/Morble2dBuilder.h"

#include <charconv>
#include <stdexcept>

#include "engine/log/Log.h"
#include "mixer/mixer2d/engine/SkeletonMixed.h"

namespace Halvane::MorbleMixer::Engine {

namespace {
// Accepts a value only if the whole text is an integer: "3" gives 3, while "3a", "+3", an empty
// text or a number too large for int gives nothing, just like a missing key.
std::optional<int> integerOf(const MorbleCombo& combo, const std::string& key) {
    const auto it = combo.find(key);
    if (it == combo.end()) return std::nullopt;
    const std::string& text = it->second;
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The search resumes after the inserted text, so a replacement that contains the pattern is not
// replaced again. The pattern must not be empty, as it would match at every position and the loop
// would not end.
void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) text.replace(at, from.size(), to);
}
}  // namespace

void Morble2dBuilder::Init(std::shared_ptr<IMorbleMixerMaterials> materials) {
    morbleMixerMaterials = std::move(materials);
    // Init puts this back to false, so a caller who wants the linear material sets it afterwards.
    isGraphicLinear = false;
}

GeneNumber Morble2dBuilder::GenesFromText(const std::string& genesStr) {
    std::string text = genesStr;
    if (text.rfind("0x", 0) == 0) text.erase(0, 2);
    // Zeros go in front, which keeps the number's value: "0x1f" becomes "1f" and then 126 zeros
    // followed by "1f". Longer text is passed on uncut.
    if (text.size() < 128) text.insert(0, 128 - text.size(), '0');
    return GeneNumber::fromHex(text);
}

std::string Morble2dBuilder::PaddedId(const std::string& morbleId) {
    const size_t length = morbleId.size();
    // Besides leaving long ids alone, this return keeps the unsigned 7 - length below from
    // wrapping.
    if (length > 5) return morbleId;
    // Half of the room left in seven places, rounded down, goes in front: "123" gets (7 - 3) / 2 =
    // 2 spaces, and "12345" gets one.
    const size_t width = length + (7 - length) / 2;
    return std::string(width - length, ' ') + morbleId;
}

Morble2dBuilderResult Morble2dBuilder::BuildSkeletonFromGene(const std::string& morbleId, const std::string& genesStr,
                                                             float scale, bool isGraphic) {
    return BuildSkeletonFromGene(morbleId, genesStr, MorbleCombo{}, scale, isGraphic);
}

Morble2dBuilderResult Morble2dBuilder::BuildSkeletonFromGene(const std::string& morbleId, const std::string& genesStr,
                                                             const MorbleCombo& meta, float scale, bool isGraphic) {
    const IMorbleGenesStuff* genes = morbleMixerMaterials ? morbleMixerMaterials->GetGenesStuff(MorbleFormType::Normal) : nullptr;
    if (!genes) throw std::logic_error("the 2D builder has no gene tables");
    return BuildSkeletonFromGene(morbleId, genes->GetMorbleBodyStructure512(GenesFromText(genesStr)), meta, scale, isGraphic);
}

Morble2dBuilderResult Morble2dBuilder::BuildSkeletonFromGene(const std::string& morbleId, const MorbleBodyStructure& body,
                                                             const MorbleCombo& meta, float scale, bool isGraphic) {
    const IMorbleGenesStuff* genes = morbleMixerMaterials ? morbleMixerMaterials->GetGenesStuff(MorbleFormType::Normal) : nullptr;
    if (!genes) throw std::logic_error("the 2D builder has no gene tables");
    MorbleCombo combo = genes->GetAdultCombo(body);
    combo["body-id"] = PaddedId(morbleId);
    // emplace does not overwrite, so meta can only add keys that the genes and "body-id" have not
    // set, such as "ears.skin" or an "accessory-" entry read by the later steps.
    for (const auto& [key, value] : meta) combo.emplace(key, value);
    // A body without primary colours counts as colour 0.
    const int primary = body.primaryColors.empty() ? 0 : body.primaryColors.front();
    const int variant = genes->GetMorbleColorVariant(primary, body.bodySkin, nameOf(body.characterClass));
    return BuildSkeletonAdultCombo(std::move(combo), static_cast<uint8_t>(variant & 0xff), scale, isGraphic);
}

// Looks up a replacement sample for one part, using optional "<part>.stage" and "<part>.skin"
// entries. With "ears.stage" = "2" and no "ears.skin" it asks for stage 2 and skin -1, where -1
// stands for an absent or unreadable number. An empty result means either that the combo lacks the
// part or that the tables gave no sample; the caller tells the two apart.
std::optional<std::string> Morble2dBuilder::OverridePartSample(MorblePartType partType, const MorbleCombo& combo,
                                                               const IMorbleGenesStuff& genesStuff) {
    const std::string& name = nameOf(partType);
    const auto it = combo.find(name);
    if (it == combo.end()) return std::nullopt;
    const int stage = integerOf(combo, name + ".stage").value_or(-1);
    const int skin = integerOf(combo, name + ".skin").value_or(-1);
    const bool fallbackDefault = combo.count("fallback-default") > 0;
    return genesStuff.OverridePartSample(name, it->second, stage, skin, fallbackDefault);
}

Morble2dBuilderResult Morble2dBuilder::BuildSkeletonAdultCombo(MorbleCombo combo, uint8_t colorVariant, float scale,
                                                               bool isGraphic) {
    const IMorbleGenesStuff* genes = morbleMixerMaterials ? morbleMixerMaterials->GetGenesStuff(MorbleFormType::Normal) : nullptr;
    const IMorbleMixerStuff* mixer = morbleMixerMaterials ? morbleMixerMaterials->GetMixerStuff(MorbleFormType::Normal) : nullptr;
    if (!genes || !mixer) throw std::logic_error("the 2D builder has no tables");
    if (const auto s = integerOf(combo, "body.skin")) {
        if (*s == 1) combo["body"] = "body-frosty";
        if (*s == 2) combo["body"] = "body-summer";
        if (*s == 3) combo["body"] = "body-nightmare";
        // A skin other than 0 also replaces the caller's variant, computed for primary colour 0
        // and the body's class. Without "body-class" the passed variant stays.
        if (*s != 0 && combo.count("body-class"))
            colorVariant = static_cast<uint8_t>(genes->GetMorbleColorVariant(0, *s, combo["body-class"]) & 0xff);
    }
    for (MorblePartType part : {MorblePartType::back, MorblePartType::ears, MorblePartType::eyes, MorblePartType::horn,
                                MorblePartType::mouth, MorblePartType::tail}) {
        if (const auto sample = OverridePartSample(part, combo, *genes)) {
            combo[nameOf(part)] = *sample;
        } else if (combo.count(nameOf(part))) {
            combo[nameOf(part)] = std::string();  // the override found no sample: the part is left out
        }
        // Copied after the override so that "ear" names the same sample as "ears", or is empty
        // when the ears were left out.
        if (part == MorblePartType::ears) combo["ear"] = combo["ears"];
    }
    // "body-mystic-big" becomes "body-big", for example, so the suit goes and the rest of the name
    // stays.
    if (combo.count("accessory-suit-off")) replaceAll(combo["body"], "-mystic-", "-");
    // Gathered in a list first so that the combo does not gain keys while it is being walked.
    std::vector<std::pair<std::string, std::string>> accessories;
    for (const auto& [key, value] : combo)
        if (key.rfind("accessory-", 0) == 0) accessories.emplace_back(key, value);
    for (auto [key, value] : accessories) {
        replaceAll(key, "accessory-", "body-");
        replaceAll(value, "accessory-", "body-");
        // An entry "accessory-hat" = "accessory-hat-01" also becomes "body-hat" = "body-hat-01",
        // replacing whatever that body key held. The accessory entry itself stays.
        combo[key] = value;
    }

    Morble2dBuilderResult result;
    // Stored before the conversion, so callers receive the final combo even when no asset could be
    // made.
    result.adultCombo = combo;
    const int mask = genes->GetMorbleColorPartShift(colorVariant);
    std::vector<MorbleColorTriple> colours;
    // The mask is read from bit 6 down to bit 0: index 0 takes bit 6 and index 6 takes bit 0. A
    // mask of 65 (binary 1000001) gives 2 to indices 0 and 6 and 0 to the other five.
    for (int i = 0; i < 7; ++i)
        colours.push_back({static_cast<BoneComboType>(i), colorVariant, static_cast<uint8_t>((mask >> (6 - i)) & 1 ? 2 : 0)});
    MixedSkeletonData mixed = mixer->GenerateAssetLite(combo, colours, "");
    auto asset = CreateMixedSkeletonDataAsset(&mixed, scale, isGraphic);
    if (!asset) {
        result.error = "GenerateAsset Failed";
        return result;
    }
    result.skeletonDataAsset = std::move(asset);
    // The linear material depends on the colour variant; the ordinary one is asked for by form
    // alone.
    result.sharedGraphicMaterial = isGraphicLinear
                                       ? morbleMixerMaterials->GetSampleLinearGraphicMaterial(MorbleFormType::Normal, colorVariant, 0)
                                       : morbleMixerMaterials->GetSampleGraphicMaterial(MorbleFormType::Normal);
    return result;
}

std::shared_ptr<engine::skeleton2d::SkeletonDataAsset> Morble2dBuilder::CreateMixedSkeletonDataAsset(
    const MixedSkeletonData* mixed, float scale, bool isGraphic) {
    if (!mixed) return nullptr;
    // Standard exceptions from the atlas lookup or the reader end here as a logged null, which
    // BuildSkeletonAdultCombo turns into its error text.
    try {
        auto atlas = isGraphic ? morbleMixerMaterials->GetSingleSplatAtlasAsset(MorbleFormType::Normal)
                               : morbleMixerMaterials->GetFullSplatAtlasAsset(MorbleFormType::Normal);
        if (!atlas) throw std::runtime_error("no splat atlas is installed");
        auto asset = std::make_shared<engine::skeleton2d::SkeletonDataAsset>();
        asset->atlases = {atlas};
        asset->scale = scale;
        SkeletonMixed reader(asset->atlases);
        // The reader needs the same scale as the asset, and needs it before it reads.
        reader.Scale = scale;
        asset->installSkeletonData(reader.ReadSkeletonData(mixed, true));
        return asset;
    } catch (const std::exception& e) {
        engine::Log::error(std::string("[Morble2dBuilder] ") + e.what());
        return nullptr;
    }
}

}  // namespace Halvane::MorbleMixer::Engine
