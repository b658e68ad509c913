/*
 * Declares the store that a 2D build reads its tables, atlases and materials from. A form has to
 * go through InstallStuff before its getters return anything but null. After that the atlases and
 * materials are handed out as shared objects, while the gene and sample tables come as plain
 * pointers that the store's set keeps alive. Installing a form again replaces its whole set, so
 * table pointers fetched earlier should be fetched anew.
 */
#pragma once
// Everything a 2D build needs per body form: the gene and sample tables, the splat atlases
// made from the raw atlas data (one material per page carrying the page's splat textures)
// and the sample materials for interface drawing. Reached by the builder through
// IMorbleMixerMaterials, always with the form Normal.
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/DrawMaterial.h"
#include "engine/skeleton2d/Atlas.h"
#include "mixer/mixer2d/genes/IMorbleGenesStuff.h"
#include "mixer/mixer2d/samples/IMorbleMixerStuff.h"
#include "mixer/mixer2d/samples/SampleRecords.h"

namespace Halvane::MorbleMixer::Engine {

// Count is the size of the per-form array, not a form; passing it to InstallStuff throws, and the
// getters answer it with null. A new form goes before it with the next free number.
enum class MorbleFormType { Normal = 0, Count = 1 };

using MaterialMap = std::map<std::string, std::shared_ptr<const engine::DrawMaterial>>;

// The raw input of one atlas: its page names tie the text to the textures, whose keys carry the
// page in brackets.
struct SplatAtlasStuff {
    std::string tag;
    // PageNames strips the returns from its own copy; the atlas reader is given this text as it
    // stands.
    std::string atlasAssetText;  // carriage returns kept
    OrderedMap<std::shared_ptr<engine::Texture>> textures;  // "[page]_MainTex" …
    // The page names: lines holding ".png", with it removed.
    std::vector<std::string> PageNames() const;
};

// The reading side of the store, without a way to install. The linear getter is the one that is
// not const, because answering it may add a material to the cache.
class IMorbleMixerMaterials {
public:
    virtual ~IMorbleMixerMaterials() = default;
    virtual std::shared_ptr<const engine::skeleton2d::Atlas> GetFullSplatAtlasAsset(MorbleFormType formType) const = 0;
    virtual std::shared_ptr<const engine::skeleton2d::Atlas> GetSingleSplatAtlasAsset(MorbleFormType formType) const = 0;
    virtual const IMorbleGenesStuff* GetGenesStuff(MorbleFormType formType) const = 0;
    virtual const IMorbleMixerStuff* GetMixerStuff(MorbleFormType formType) const = 0;
    virtual std::shared_ptr<const engine::DrawMaterial> GetSampleGraphicMaterial(MorbleFormType formType) const = 0;
    virtual std::shared_ptr<const engine::DrawMaterial> GetSampleLinearGraphicMaterial(MorbleFormType formType,
                                                                                       uint8_t colorVariant,
                                                                                       uint8_t colorShift) = 0;
};

class MorbleMixerMaterials final : public IMorbleMixerMaterials {
public:
    // Throws std::invalid_argument without a "default" base material.
    void InstallStuff(MorbleFormType formType, const SplatAtlasStuff& atlasStuffSingle, const SplatAtlasStuff* atlasStuffHD,
                      std::shared_ptr<const IMorbleGenesStuff> morbleGenesStuff,
                      std::shared_ptr<const IMorbleMixerStuff> morbleMixerStuff, const MaterialMap& baseMaterials);

    // Needs no installed form; a null base stands for a default material, as in LoadMaterials.
    static std::shared_ptr<const engine::skeleton2d::Atlas> LoadAtlas(const SplatAtlasStuff& atlasStuff,
                                                                       const std::shared_ptr<const engine::DrawMaterial>& baseMaterial);
    static std::vector<std::shared_ptr<const engine::DrawMaterial>> LoadMaterials(
        const SplatAtlasStuff& atlasStuff, const std::shared_ptr<const engine::DrawMaterial>& baseMaterial);

    std::shared_ptr<const engine::skeleton2d::Atlas> GetFullSplatAtlasAsset(MorbleFormType formType) const override;
    std::shared_ptr<const engine::skeleton2d::Atlas> GetSingleSplatAtlasAsset(MorbleFormType formType) const override;
    const IMorbleGenesStuff* GetGenesStuff(MorbleFormType formType) const override;
    const IMorbleMixerStuff* GetMixerStuff(MorbleFormType formType) const override;
    std::shared_ptr<const engine::DrawMaterial> GetSampleGraphicMaterial(MorbleFormType formType) const override;
    std::shared_ptr<const engine::DrawMaterial> GetSampleLinearGraphicMaterial(MorbleFormType formType, uint8_t colorVariant,
                                                                               uint8_t colorShift) override;

private:
    // All that one form owns. It is filled once by InstallStuff; afterwards only variantMaterials
    // changes.
    struct SingleStuff {
        std::vector<SplatAtlasStuff> atlasStuffs;
        // The HD atlas when one was given, otherwise the same object as the single atlas.
        std::shared_ptr<const engine::skeleton2d::Atlas> fullSplatAtlasAsset;
        std::shared_ptr<const engine::skeleton2d::Atlas> singleSplatAtlasAsset;
        std::shared_ptr<const IMorbleGenesStuff> morbleGenesStuff;
        std::shared_ptr<const IMorbleMixerStuff> morbleMixerStuff;
        // This and the linear one are null when the base materials had no "graphic" or
        // "graphic-linear" entry; both are made for the first page of the single atlas.
        std::shared_ptr<const engine::DrawMaterial> sampleGraphicMaterial;
        std::shared_ptr<const engine::DrawMaterial> sampleGraphicLinearMaterial;
        MaterialMap materials;
        // Keyed by colour variant and shift, filled on request.
        std::map<std::string, std::shared_ptr<const engine::DrawMaterial>> variantMaterials;
    };
    // Null for a form out of range or not yet installed, which is how the const getters come to
    // return null.
    const SingleStuff* stuffOf(MorbleFormType formType) const;
    std::array<std::unique_ptr<SingleStuff>, static_cast<size_t>(MorbleFormType::Count)> stuffs;
};

}  // namespace Halvane::MorbleMixer::Engine
