#pragma once
// The 3D creature catalogue as data: colour entries, body models with their clips, part models
// by part key with the joints they hang from, add-ons, default build options, and a per-body
// registry of extra clips. It answers which models a descriptor resolves to; building scene
// objects from those answers is the factory's work.
//
// Lookups are hashed maps built once (BuildLookups) and dropped with Disable. Later body, part
// and add-on entries replace earlier ones of the same key; for colours the first entry wins.
// Clip names compare ignoring case.
#include <array>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/mesh/AnimationClip.h"
#include "engine/mesh/Material.h"
#include "mixer/catalog/MorbleCatalogRecords.h"
#include "mixer/catalog/MorbleInstantiationParams.h"
#include "mixer/genes/MorbleDescriptor.h"

namespace Halvane::MorbleMixer3D {

class MorbleCatalog {
public:
    static constexpr std::string_view DefaultResourcePath = "Models/Morbles/MorbleCatalog";

    // Reads a catalogue file. Nothing (with an error) when the text is not a catalogue object or
    // nests deeper than any catalogue; entries that cannot be read are skipped with a warning.
    // A part record either names one entry or is a series: "class", "type", "skin", "level" and
    // "variants" {"first", "last", "step"} (within the gene's 0-255) make one entry per variant,
    // all with the record's rigs. The lookups are built.
    static std::optional<MorbleCatalog> FromJson(const nlohmann::json& json);
    // A catalogue read ahead of that path (below) is taken, waited for if it is not read yet.
    static std::optional<MorbleCatalog> Load(std::string_view resourcePath = DefaultResourcePath);
    // Reads the catalogue at that path on a worker, for the next Load of the same path: the
    // parse is the longest step of building the mall, and a start has it read beside the rest.
    // A later call replaces an earlier one; the engine's reset drops one not taken.
    static void LoadInBackground(std::string_view resourcePath = DefaultResourcePath);

    void BuildLookups();
    // Drops the four lookups and the registered clips.
    void Disable();
    // Empties the colour entries (the lookups keep what they had until rebuilt).
    void SetupEmpty() { _colors.clear(); }
    void ClearCache() {}

    // Exactly that part key is catalogued (no fallbacks). Builds the lookups when the part
    // lookup is absent.
    bool HasPart(std::string_view className, int32_t variant, int32_t skin, int32_t level, MorblePartType type);
    // The part's entry with fallbacks: (skin, level), then (skin, 1) when the level is above 1,
    // then, only for a skin above 0, (0, level) and (0, 1). A negative skin reads as 0 and a
    // level below 2 as 1. Reports the skin and level that matched (or the read ones on false).
    bool TryResolvePart(const MorblePartDescriptor& part, const MorblePartEntry*& entry, int32_t& skin,
                        int32_t& level);
    // The same descriptor with its own copy of the parts list.
    static MorbleDescriptor CoerceDescriptor(const MorbleDescriptor& descriptor);

    // Lookups (built on first use). None when there is no such entry.
    const MorbleBodyData* FindBody(MorbleBodyType type);
    const MorbleAddonEntry* FindAddon(std::string_view key);
    const MorbleColorVariant* FindColor(int32_t index);
    bool HasLookups() const { return _lookupsBuilt; }

    // The registry of extra clips per body.
    void RegisterAnimations(MorbleBodyType body, const std::vector<MorbleNamedClip>* clips);
    void RegisterAnimation(MorbleBodyType body, std::string_view name,
                           std::shared_ptr<const engine::AnimationClip> clip);
    bool UnregisterAnimation(MorbleBodyType body, std::string_view name);
    void ClearRegisteredAnimations();
    void ClearRegisteredAnimations(MorbleBodyType body);
    std::shared_ptr<const engine::AnimationClip> GetRegisteredAnimClip(MorbleBodyType body,
                                                                      std::string_view name) const;

    // Saved (the catalogue file, in this order):
    std::vector<MorbleColorVariant> _colors;
    std::optional<MorbleInstantiationParams> _defaultInstantiationParams;
    std::vector<MorbleBodyEntry> _bodies;
    std::vector<MorblePartEntry> _parts;
    std::vector<MorbleAddonEntry> _addons;
    std::vector<std::shared_ptr<engine::Material>> _forceIncludedMaterials;  // kept, never read

private:
    using ClipMap = std::map<std::string, std::shared_ptr<const engine::AnimationClip>, OrdinalIgnoreCase>;
    void EnsureLookups();

    // Not saved: built from the lists above.
    bool _lookupsBuilt = false;
    std::unordered_map<int32_t, std::shared_ptr<MorbleBodyData>> _bodyMap;
    // Indices into the lists, so a copied catalogue stays sound.
    std::unordered_map<std::string, size_t> _partMap;
    std::unordered_map<std::string, size_t> _addonMap;
    std::unordered_map<int32_t, size_t> _colorMap;
    std::optional<std::unordered_map<int32_t, ClipMap>> _registeredAnimations;
};

}  // namespace Halvane::MorbleMixer3D
