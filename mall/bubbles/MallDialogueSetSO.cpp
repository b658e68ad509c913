/*
 * Picks a random line for a speaker, checks a set for mistakes and supplies two built-in sets.
 * GetRandomEntry runs pick in up to three passes, from the shop's own lines to general ones to
 * whatever is left. Validate only reports: it changes nothing, and picking does not depend on it.
 */
#include "mall/bubbles/MallDialogueSetSO.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "engine/random/Random.h"

namespace Drevikon::Mall::Speech {

namespace {

// True for empty text as well. The unsigned char matters because std::isspace is undefined for
// most negative values.
bool blank(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

// Gathers the entries that pred accepts and returns a copy of one of them, or nothing when there
// are none. Null entries and empty keys are dropped before pred is called.
template <class Pred>
std::optional<MallDialogueEntry> pick(const std::vector<std::optional<MallDialogueEntry>>& entries, Pred pred) {
    std::vector<const MallDialogueEntry*> candidates;
    for (const auto& e : entries)
        if (e && !e->LocalizationKey.empty() && pred(*e)) candidates.push_back(&*e);
    if (candidates.empty()) return std::nullopt;
    return *candidates[static_cast<size_t>(engine::Random::range(0, static_cast<int>(candidates.size())))];
}

}  // namespace

std::optional<MallDialogueEntry> MallDialogueSetSO::GetRandomEntry(const std::string& shopBuildingId) const {
    if (_entries.empty()) return std::nullopt;
    // In the default ambient set "Building_01_Restaurant" can yield only MALL_TALK_RESTAURANT,
    // while a shop without lines of its own falls through to the five general ones.
    if (!shopBuildingId.empty())
        if (auto e = pick(_entries, [&](const MallDialogueEntry& x) { return x.ShopBuildingId == shopBuildingId; })) return e;
    if (auto e = pick(_entries, [](const MallDialogueEntry& x) { return x.ShopBuildingId.empty(); })) return e;
    // Reached when the set has no usable general line, so a line tied to another shop may be said.
    return pick(_entries, [](const MallDialogueEntry&) { return true; });
}

std::vector<std::string> MallDialogueSetSO::Validate() const {
    std::vector<std::string> problems;
    if (blank(_characterId)) problems.emplace_back("CharacterId vacio.");
    if (_category == MallCharacterCategory::Customer)
        problems.emplace_back(
            "Categoria 'Customer': los clientes muestran los iconos de su pedido real, no frases de un repertorio. Este "
            "asset no deberia usarse para clientes.");
    if (_entries.empty()) problems.emplace_back("El repertorio no tiene ninguna frase.");
    std::set<std::string> seen;
    for (size_t i = 0; i < _entries.size(); ++i) {
        const auto& e = _entries[i];
        if (!e) {
            problems.push_back("Entrada " + std::to_string(i) + " nula.");
            continue;
        }
        if (blank(e->LocalizationKey)) {
            problems.push_back("Entrada " + std::to_string(i) + " sin clave de localizacion.");
            continue;
        }
        // A key used three times is reported twice.
        if (!seen.insert(e->LocalizationKey).second) problems.push_back("Clave repetida: '" + e->LocalizationKey + "'.");
    }
    return problems;
}

std::shared_ptr<const MallDialogueSetSO> MallDialogueSetSO::DefaultAmbient() {
    // Built once, on the first call, and then shared by all callers, hence const.
    static const auto set = std::make_shared<const MallDialogueSetSO>(
        "AmbientShoppers", MallCharacterCategory::AmbientNpc,
        std::vector<std::optional<MallDialogueEntry>>{
            MallDialogueEntry{"MALL_TALK_HELLO", "", ""},
            MallDialogueEntry{"MALL_TALK_NICE_DAY", "", ""},
            MallDialogueEntry{"MALL_TALK_HUNGRY", "", ""},
            MallDialogueEntry{"MALL_TALK_NEW_SHOP", "", ""},
            MallDialogueEntry{"MALL_TALK_BUSY", "", ""},
            MallDialogueEntry{"MALL_TALK_RESTAURANT", "", "Building_01_Restaurant"},
            MallDialogueEntry{"MALL_TALK_TAILOR", "", "Building_09_Tailor_Shop"},
        });
    return set;
}

std::shared_ptr<const MallDialogueSetSO> MallDialogueSetSO::DefaultStarters() {
    // No entry names a shop, so any shop id leads to the same two lines.
    static const auto set = std::make_shared<const MallDialogueSetSO>(
        "Starters", MallCharacterCategory::PlayerStarter,
        std::vector<std::optional<MallDialogueEntry>>{
            MallDialogueEntry{"MALL_TALK_STARTER_READY", "", ""},
            MallDialogueEntry{"MALL_TALK_STARTER_STROLL", "", ""},
        });
    return set;
}

}  // namespace Drevikon::Mall::Speech
