/*
 * Turns raw atlas text and textures into atlases and materials, and keeps one finished set per
 * body form. InstallStuff builds the whole set through LoadAtlas and LoadMaterials, which take
 * their pages from PageNames, and stores it as the last step. The getters then read that set and
 * give null for a form that has none. Only the linear sample material is made on demand, once per
 * colour pair, and cached in the form's set.
 */
#include "mixer/mixer2d/engine/MorbleMixerMaterials.h"

#include <stdexcept>

namespace Halvane::MorbleMixer::Engine {

std::vector<std::string> SplatAtlasStuff::PageNames() const {
    std::string text;
    // Without carriage returns a page line of a CRLF file ends right after its name; one left in
    // would become part of the name and keep the "[page]" prefix from matching.
    for (char c : atlasAssetText)
        if (c != '\r') text.push_back(c);
    std::vector<std::string> pages;
    size_t start = 0;
    // The bound includes the text's end, so a last line without a line break is still read. After
    // a final break the extra pass sees an empty line, which is no page.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (line.find(".png") != std::string::npos) {
            for (size_t at; (at = line.find(".png")) != std::string::npos;) line.erase(at, 4);
            pages.push_back(line);
        }
        start = end + 1;
    }
    return pages;
}

// Gives one material per page, in the order the pages stand in the text. Each is a fresh copy of
// the base, or of a default material when the base is null, so setting textures leaves the shared
// base unchanged.
std::vector<std::shared_ptr<const engine::DrawMaterial>> MorbleMixerMaterials::LoadMaterials(
    const SplatAtlasStuff& atlasStuff, const std::shared_ptr<const engine::DrawMaterial>& baseMaterial) {
    std::vector<std::shared_ptr<const engine::DrawMaterial>> materials;
    for (const std::string& page : atlasStuff.PageNames()) {
        auto material = std::make_shared<engine::DrawMaterial>(baseMaterial ? *baseMaterial : engine::DrawMaterial{});
        const std::string prefix = "[" + page + "]";
        for (const auto& [key, texture] : atlasStuff.textures) {
            std::string property = key;
            // For page "body" the key "[body]_MainTex" becomes the property "_MainTex". A key of
            // another page keeps its prefix and so does not overwrite this page's property.
            for (size_t at; (at = property.find(prefix)) != std::string::npos;) property.erase(at, prefix.size());
            material->setTexture(property, texture);
        }
        materials.push_back(std::move(material));
    }
    return materials;
}

std::shared_ptr<const engine::skeleton2d::Atlas> MorbleMixerMaterials::LoadAtlas(
    const SplatAtlasStuff& atlasStuff, const std::shared_ptr<const engine::DrawMaterial>& baseMaterial) {
    return engine::skeleton2d::Atlas::read(atlasStuff.atlasAssetText, LoadMaterials(atlasStuff, baseMaterial));
}

void MorbleMixerMaterials::InstallStuff(MorbleFormType formType, const SplatAtlasStuff& single, const SplatAtlasStuff* hd,
                                        std::shared_ptr<const IMorbleGenesStuff> genes,
                                        std::shared_ptr<const IMorbleMixerStuff> mixer, const MaterialMap& baseMaterials) {
    // A negative form turns into a huge index here, so the one comparison below rejects both ends.
    const auto index = static_cast<size_t>(formType);
    if (index >= stuffs.size()) throw std::out_of_range("no such body form");
    const auto base = baseMaterials.find("default");
    if (base == baseMaterials.end() || !base->second) throw std::invalid_argument("the base materials lack \"default\"");
    // The set is built apart from the stored one: an exception on the way leaves the form's
    // earlier set in place.
    auto stuff = std::make_unique<SingleStuff>();
    stuff->atlasStuffs.push_back(single);
    stuff->singleSplatAtlasAsset = LoadAtlas(single, base->second);
    // Without an HD atlas, full and single are the same shared atlas.
    stuff->fullSplatAtlasAsset = stuff->singleSplatAtlasAsset;
    if (hd) {
        stuff->fullSplatAtlasAsset = LoadAtlas(*hd, base->second);
        stuff->atlasStuffs.push_back(*hd);
    }
    // Builds the materials of all single-atlas pages over the named base and keeps the first; null
    // when the base is not in the map or the atlas has no pages.
    auto firstPageMaterial = [&](const char* key) -> std::shared_ptr<const engine::DrawMaterial> {
        const auto it = baseMaterials.find(key);
        if (it == baseMaterials.end()) return nullptr;
        auto materials = LoadMaterials(single, it->second);
        return materials.empty() ? nullptr : materials.front();
    };
    stuff->sampleGraphicMaterial = firstPageMaterial("graphic");
    stuff->sampleGraphicLinearMaterial = firstPageMaterial("graphic-linear");
    stuff->morbleGenesStuff = std::move(genes);
    stuff->morbleMixerStuff = std::move(mixer);
    stuff->materials = baseMaterials;
    // Replacing the set also drops its cached colour variants, so later requests start from the
    // new linear material.
    stuffs[index] = std::move(stuff);
}

const MorbleMixerMaterials::SingleStuff* MorbleMixerMaterials::stuffOf(MorbleFormType formType) const {
    const auto index = static_cast<size_t>(formType);
    return index < stuffs.size() ? stuffs[index].get() : nullptr;
}

std::shared_ptr<const engine::skeleton2d::Atlas> MorbleMixerMaterials::GetFullSplatAtlasAsset(MorbleFormType formType) const {
    const SingleStuff* s = stuffOf(formType);
    if (!s) return nullptr;
    return s->fullSplatAtlasAsset ? s->fullSplatAtlasAsset : s->singleSplatAtlasAsset;
}

std::shared_ptr<const engine::skeleton2d::Atlas> MorbleMixerMaterials::GetSingleSplatAtlasAsset(MorbleFormType formType) const {
    const SingleStuff* s = stuffOf(formType);
    return s ? s->singleSplatAtlasAsset : nullptr;
}

const IMorbleGenesStuff* MorbleMixerMaterials::GetGenesStuff(MorbleFormType formType) const {
    const SingleStuff* s = stuffOf(formType);
    return s ? s->morbleGenesStuff.get() : nullptr;
}

const IMorbleMixerStuff* MorbleMixerMaterials::GetMixerStuff(MorbleFormType formType) const {
    const SingleStuff* s = stuffOf(formType);
    return s ? s->morbleMixerStuff.get() : nullptr;
}

std::shared_ptr<const engine::DrawMaterial> MorbleMixerMaterials::GetSampleGraphicMaterial(MorbleFormType formType) const {
    const SingleStuff* s = stuffOf(formType);
    return s ? s->sampleGraphicMaterial : nullptr;
}

std::shared_ptr<const engine::DrawMaterial> MorbleMixerMaterials::GetSampleLinearGraphicMaterial(MorbleFormType formType,
                                                                                                 uint8_t colorVariant,
                                                                                                 uint8_t colorShift) {
    const auto index = static_cast<size_t>(formType);
    SingleStuff* s = index < stuffs.size() ? stuffs[index].get() : nullptr;
    if (!s || !s->sampleGraphicLinearMaterial) return nullptr;
    // The dash keeps pairs apart: 1 and 23 give "linear_1-23", 12 and 3 give "linear_12-3".
    const std::string key = "linear_" + std::to_string(colorVariant) + "-" + std::to_string(colorShift);
    // A first request inserts a null entry, which is filled below through this reference; later
    // requests for the pair share that material.
    auto& cached = s->variantMaterials[key];
    if (!cached) {
        auto material = std::make_shared<engine::DrawMaterial>(*s->sampleGraphicLinearMaterial);
        material->setFloat("_ColorVariant", colorVariant);
        material->setFloat("_ColorShift", colorShift);
        cached = material;
    }
    return cached;
}

}  // namespace Halvane::MorbleMixer::Engine
