/*
 * Answers questions about labour materials from one compile-time table. Text is looked up in a
 * hash map built from the table on first use, while lookups by type scan the table itself.
 * Families are not stored in it: they follow from the number of the type.
 */
#include "roster/materials/LaborResourceRegistry.h"

#include <array>
#include <charconv>
#include <unordered_map>

#include "roster/model/OrdinalIgnoreCase.h"

namespace Drevikon::Vozerud::Configs {

namespace {

using Model::OrdinalIgnoreCase;

struct Entry {
    LaborResourceType type;
    std::string_view key;
    std::string_view alias;
    std::string_view displayName;
};

// The rows are spliced in by the preprocessor, and EntryCount follows their number by itself.
constexpr Entry Entries[] = {
#include "roster/materials/LaborResourceTable.inc"
};
constexpr size_t EntryCount = std::size(Entries);

const std::array<LaborResourceType, EntryCount>& allTypes() {
    // Static because GetAllResources hands out a span over this array, which would dangle over a
    // local one.
    static const auto types = [] {
        std::array<LaborResourceType, EntryCount> out{};
        for (size_t i = 0; i < EntryCount; ++i) out[i] = Entries[i].type;
        return out;
    }();
    return types;
}

const Entry* entryOf(LaborResourceType type) {
    for (const auto& e : Entries)
        if (e.type == type) return &e;
    return nullptr;
}

// Keys first, then aliases; both in any case.
const std::unordered_map<std::string_view, LaborResourceType, OrdinalIgnoreCase::Hash, OrdinalIgnoreCase>& keyToType() {
    // The map's keys are views into Entries, which lives as long as the program, so no text is
    // copied.
    static const auto table = [] {
        std::unordered_map<std::string_view, LaborResourceType, OrdinalIgnoreCase::Hash, OrdinalIgnoreCase> map;
        // emplace leaves an existing key alone, so a key beats an alias of the same spelling.
        // Merging the two loops would let an earlier row's alias shadow a later row's key.
        for (const auto& e : Entries) map.emplace(e.key, e.type);
        for (const auto& e : Entries) map.emplace(e.alias, e.type);
        return map;
    }();
    return table;
}

}  // namespace

bool LaborResourceRegistry::IsRegistered(LaborResourceType type) { return entryOf(type) != nullptr; }

bool LaborResourceRegistry::TryGetType(std::string_view key, LaborResourceType& type) {
    // Set before any test, so the output is None whenever the result is false.
    type = LaborResourceType::None;
    if (key.empty()) return false;
    // The keys are the enumeration names, so one case-insensitive table answers both.
    if (const auto it = keyToType().find(key); it != keyToType().end()) {
        type = it->second;
        return true;
    }
    // A decimal id counts only when a material has it: any other number would make amounts
    // for a material nothing can show, spend or sync.
    std::string_view digits = key;
    // from_chars accepts a leading minus but no plus, so one plus is dropped here.
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    int32_t id = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
    // The whole text must be one number that fits: "12x" stops at the x and fails, as do text with
    // spaces and values beyond 32 bits.
    if (error != std::errc() || end != digits.data() + digits.size() || digits.empty()) return false;
    if (!IsRegistered(static_cast<LaborResourceType>(id))) return false;
    type = static_cast<LaborResourceType>(id);
    return true;
}

std::string LaborResourceRegistry::ToKey(LaborResourceType type) {
    if (const Entry* e = entryOf(type)) return std::string(e->key);
    if (type == LaborResourceType::None) return "None";
    // An unregistered number still gets a printable text, but TryGetType will not turn that text
    // back into a type.
    return std::to_string(static_cast<int32_t>(type));
}

std::string LaborResourceRegistry::GetDisplayName(LaborResourceType type) {
    if (const Entry* e = entryOf(type)) return std::string(e->displayName);
    return ToKey(type);
}

LaborResourceFamily LaborResourceRegistry::GetFamily(LaborResourceType type) {
    // Goes by the number alone, registered or not: 545 is masonry, and a number outside 520 to 599
    // falls through to SilviculturalAndAgro.
    const auto v = static_cast<int32_t>(type);
    if (v >= 520 && v <= 539) return LaborResourceFamily::HuntingFishingOrganic;
    if (v >= 540 && v <= 559) return LaborResourceFamily::MasonryAndGlass;
    if (v >= 560 && v <= 579) return LaborResourceFamily::MetalsAndMining;
    if (v >= 580 && v <= 599) return LaborResourceFamily::ArcaneAndTelluric;
    return LaborResourceFamily::SilviculturalAndAgro;
}

std::string LaborResourceRegistry::GetFamilyDisplayName(LaborResourceFamily family) {
    switch (family) {
        case LaborResourceFamily::SilviculturalAndAgro: return "Silvicultural & Agriculture";
        case LaborResourceFamily::HuntingFishingOrganic: return "Hunting, Fishing & Organic";
        case LaborResourceFamily::MasonryAndGlass: return "Masonry & Glass";
        case LaborResourceFamily::MetalsAndMining: return "Metals & Mining";
        case LaborResourceFamily::ArcaneAndTelluric: return "Arcane & Telluric";
    }
    return "General";
}

std::vector<LaborResourceType> LaborResourceRegistry::GetResourcesByFamily(LaborResourceFamily family) {
    std::vector<LaborResourceType> out;
    // The result keeps the table's order.
    for (const auto type : allTypes())
        if (GetFamily(type) == family) out.push_back(type);
    return out;
}

std::span<const LaborResourceType> LaborResourceRegistry::GetAllResources() { return allTypes(); }

}  // namespace Drevikon::Vozerud::Configs
