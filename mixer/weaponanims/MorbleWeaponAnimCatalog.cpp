/*
 * Builds the catalog of weapon animations per body type from a JSON document. Load fetches the
 * document and hands FromJson a lookup into the MorbleFactory; FromJson walks the bodies and
 * resolves each clip reference through that lookup. Faulty records are passed over, so one of them
 * does not cost the whole catalog.
 */
#include <nlohmann/json.hpp>

#include "engine/log/Log.h"
#include "engine/resources/Resources.h"
#include "mixer/factory/MorbleFactory.h"
#include "mixer/weaponanims/MorbleWeaponAnims.h"

namespace Halvane::MorbleMixer3D::WeaponAnims {

namespace {

using nlohmann::json;

std::string Text(const json& o, const char* key) {
    const auto it = o.find(key);
    return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Accepts a body type as a name or as a number from 0 to MorbleBodyTypeCount - 1. The range is
// tested before the cast, so no value outside the enum's count gets through; a fraction such as
// 1.0 gives nothing.
std::optional<MorbleBodyType> BodyOf(const json& value) {
    if (value.is_string()) return ParseMorbleBodyType(value.get<std::string>());
    if (value.is_number_integer()) {
        const auto v = value.get<int64_t>();
        if (v >= 0 && v < MorbleBodyTypeCount) return static_cast<MorbleBodyType>(v);
    }
    return std::nullopt;
}

}  // namespace

std::shared_ptr<MorbleWeaponAnimCatalog> MorbleWeaponAnimCatalog::FromJson(const json& document,
                                                                           const ClipLookup& findClip) {
    const auto bodies = document.is_object() ? document.find("bodies") : document.end();
    // The object test comes first, so bodies is not dereferenced for a document of another kind.
    if (!document.is_object() || bodies == document.end() || !bodies->is_array()) {
        engine::Log::warning("[MorbleWeaponAnimCatalog] The document has no list of bodies.");
        return nullptr;
    }
    auto catalog = std::make_shared<MorbleWeaponAnimCatalog>();
    // Collected over the loop so that many unknown records lead to a single warning.
    bool skipped = false;
    for (const json& record : *bodies) {
        const auto body = record.is_object() && record.contains("body") ? BodyOf(record["body"]) : std::nullopt;
        if (!body) {
            skipped = true;
            continue;
        }
        MorbleWeaponAnimBody out{*body, {}};
        // Only an object can have passed the body check, so searching by key works here. A body
        // without an animations array is kept with an empty list.
        const auto animations = record.find("animations");
        if (animations != record.end() && animations->is_array())
            for (const json& entry : *animations) {
                if (!entry.is_object()) continue;
                // The entry stays in the list with a null clip when the reference is missing, no
                // lookup was given or the lookup finds nothing, so users must check clip.
                MorbleWeaponAnimEntry e{Text(entry, "name"), nullptr};
                const auto clip = entry.find("clip");
                if (clip != entry.end() && clip->is_object() && findClip)
                    e.clip = findClip(MorbleClipRef{Text(*clip, "model"), Text(*clip, "clip")});
                out.animations.push_back(std::move(e));
            }
        catalog->bodies.push_back(std::move(out));
    }
    if (skipped) engine::Log::warning("[MorbleWeaponAnimCatalog] Body records of an unknown body type were skipped.");
    return catalog;
}

std::shared_ptr<MorbleWeaponAnimCatalog> MorbleWeaponAnimCatalog::Load(MorbleFactory& factory,
                                                                       std::string_view resourcePath) {
    const auto document = engine::Resources::loadJson(resourcePath);
    if (!document) return nullptr;  // the store has said why
    // Capturing the factory by reference is enough, as FromJson uses the lookup during the call
    // and does not keep it.
    return FromJson(*document, [&factory](const MorbleClipRef& ref) { return factory.FindClip(ref); });
}

}  // namespace Halvane::MorbleMixer3D::WeaponAnims
