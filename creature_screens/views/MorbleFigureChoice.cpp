/*
 * Decides whether a Morble is shown as a figure built from its genes or as a ready-made avatar,
 * and makes that figure. The id and name are matched against a fixed starter table, and a hash of
 * the id picks an entry for flagged starters that match none. Make first asks whether the avatar
 * is to be shown outright, otherwise tries the build, and falls back to the avatar when the build
 * gives nothing. The result may still be empty, so callers test Root before using it and call
 * Dispose to remove its objects.
 */
#include "creature_screens/views/MorbleFigureChoice.h"

#include <stdexcept>

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "mixer/factory/MorbleCharacter3D.h"
#include "mixer/factory/MorbleFactory.h"
#include "roster/model/OrdinalIgnoreCase.h"

namespace Drevikon::Vozerud::UI {

using Halvane::MorbleMixer3D::MorbleCharacter3D;
using Halvane::MorbleMixer3D::MorbleFactory;
using Model::OrdinalIgnoreCase;

namespace {

// UTF-8 to UTF-16 code units; a byte that starts no character counts as one unit of itself.
std::vector<uint16_t> utf16Units(std::string_view text) {
    std::vector<uint16_t> units;
    units.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        uint32_t cp = b;
        size_t len = 1;
        if (b >= 0xF0) len = 4, cp = b & 0x07u;
        else if (b >= 0xE0) len = 3, cp = b & 0x0Fu;
        else if (b >= 0xC0) len = 2, cp = b & 0x1Fu;
        // A character cut off by the end of the text is taken byte by byte instead. A whole one
        // gains six bits per following byte: C3 A9 starts as 3 and becomes 3 * 64 + 0x29 = 0xE9.
        if (len > 1 && i + len <= text.size()) {
            for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
        } else {
            len = 1;
            cp = b;
        }
        if (cp >= 0x10000) {
            // A code point past 16 bits becomes two units: 0x1F600 less 0x10000 is 0xF600, which
            // gives 0xD83D and 0xDE00.
            cp -= 0x10000;
            units.push_back(static_cast<uint16_t>(0xD800 + (cp >> 10)));
            units.push_back(static_cast<uint16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            units.push_back(static_cast<uint16_t>(cp));
        }
        i += len;
    }
    return units;
}

bool startsWithIgnoreCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && OrdinalIgnoreCase::equal(text.substr(0, prefix.size()), prefix);
}

}  // namespace

const std::vector<MorbleFigureChoice::StarterEntry>& MorbleFigureChoice::StarterResourceNames() {
    static const std::vector<StarterEntry> table = {
        {"tobbo", "Tobbo_UI_Avatar"}, {"plimsy", "Plimsy_UI_Avatar"}, {"fenwattle", "Fenwattle_UI_Avatar"},
        {"wexa", "Wexa_UI_Avatar"},   {"yelka", "Yelka_UI_Avatar"},   {"hemlo", "Hemlo_UI_Avatar"},
        {"dorrel", "Dorrel_UI_Avatar"}, {"tumpa", "Tumpa_UI_Avatar"}, {"grisbane", "Grisbane_UI_Avatar"}};
    return table;
}

// Units at even positions feed h1 and those at odd positions h2, with unsigned arithmetic wrapping
// at 32 bits. For "a", h1 becomes 177573 ^ 97 = 177604 and h2 stays 5381. Changing any constant
// here would give starters without a key a different avatar.
uint32_t MorbleFigureChoice::TextHash(std::string_view utf8) {
    uint32_t h1 = 5381, h2 = 5381;
    const auto units = utf16Units(utf8);
    for (size_t i = 0; i < units.size(); i += 2) {
        h1 = (h1 * 33u) ^ units[i];
        if (i + 1 < units.size()) h2 = (h2 * 33u) ^ units[i + 1];
    }
    return h1 + h2 * 1566083941u;
}

size_t MorbleFigureChoice::AvatarIndex(std::string_view id, size_t count) { return IndexForHash(SignedTextHash(id), count); }

size_t MorbleFigureChoice::IndexForHash(int32_t h, size_t count) {
    if (count == 0) return 0;
    // |h| in 64 bits: -2^31 has no 32-bit absolute value.
    const uint64_t magnitude = h < 0 ? static_cast<uint64_t>(-static_cast<int64_t>(h)) : static_cast<uint64_t>(h);
    // With nine entries, a hash of -10 gives index 1 and -2^31 gives index 2.
    return static_cast<size_t>(magnitude % count);
}

bool MorbleFigureChoice::IsStarterLike(const Model::MorbleModel& m) {
    if (m.isStarter) return true;
    return !m.id.empty() && (startsWithIgnoreCase(m.id, "starter-") || m.id.find('_') != std::string::npos);
}

bool MorbleFigureChoice::GenesUsable(std::string_view genes) {
    // "0x12345678" has exactly 10 characters and fails, as does an upper-case "0X" prefix. The
    // digits after the prefix are not checked.
    return genes.size() > 10 && genes.substr(0, 2) == "0x";
}

std::optional<MorbleFigureChoice::StarterEntry> MorbleFigureChoice::MatchStarter(const Model::MorbleModel& m) {
    // Table order decides before the field does: an id holding "wexa" with a name holding "tobbo"
    // gives the tobbo entry, because that row is tried on both fields first.
    for (const auto& entry : StarterResourceNames())
        if (OrdinalIgnoreCase::contains(m.id, entry.key) || OrdinalIgnoreCase::contains(m.name, entry.key)) return entry;
    return std::nullopt;
}

std::string MorbleFigureChoice::AvatarPathFor(const Model::MorbleModel& m) {
    if (auto entry = MatchStarter(m)) return std::string(AvatarFolder) + std::string(entry->resourceName);
    // The hashed choice needs the isStarter flag itself. An id that merely looks like a starter's,
    // such as "starter-7", gets no avatar here unless a key matches.
    if (!m.isStarter) return {};
    const auto& table = StarterResourceNames();
    return std::string(AvatarFolder) + std::string(table[AvatarIndex(m.id, table.size())].resourceName);
}

std::string MorbleFigureChoice::ShownAvatarPathFor(const Model::MorbleModel& m) {
    std::string path = AvatarPathFor(m);
    // A path whose template is missing counts as no avatar, so even a starter then goes on to the
    // build.
    if (path.empty() || !engine::Templates::has(path)) return {};
    return IsStarterLike(m) || !GenesUsable(m.genes) ? path : std::string();
}

engine::GameObject* MorbleFigureChoice::Figure::Root() const {
    if (character) return character->Root();
    return avatar.lock();
}

void MorbleFigureChoice::Figure::Dispose() {
    if (character) {
        // The root's handle is taken before the character is disposed, because afterwards the
        // character can no longer be relied on to give it. The handle then tells whether the root
        // is still there to destroy.
        engine::Handle<engine::GameObject> root;
        if (engine::GameObject* r = character->Root()) root = r->handle();
        try {
            character->Dispose();
        } catch (const std::exception&) {
            // a figure half gone is gone
        }
        if (engine::GameObject* r = root.lock(); r && !r->destroyed()) r->destroyImmediate();
        character.reset();
    }
    if (engine::GameObject* a = avatar.lock(); a && !a->destroyed()) a->destroyImmediate();
    avatar = {};
    avatarPath.clear();
}

MorbleFigureChoice::Figure MorbleFigureChoice::Make(const Model::MorbleModel& morble, const std::string& warningPrefix) {
    Figure figure;
    const std::string avatarPath = AvatarPathFor(morble);
    const bool hasAvatar = !avatarPath.empty() && engine::Templates::has(avatarPath);
    const bool usable = GenesUsable(morble.genes);
    // This is set before the factory and the genes are checked, so it means that the avatar was
    // not chosen outright, not that a build really ran.
    figure.buildTried = ShownAvatarPathFor(morble).empty();
    if (figure.buildTried && MorbleFactory::Default() && usable) {
        try {
            Halvane::MorbleMixer3D::MorbleInstantiationParams params;
            params.combineMeshes = false;
            auto character = MorbleCharacter3D::FromGenes(morble.genes, &params);
            if (character && character->Root()) {
                try {
                    if (auto playable = character->Playable()) playable->Play("Idle", {}, true);
                } catch (const std::exception&) {
                    // a figure without its idle clip still stands
                }
                figure.character = std::move(character);
                return figure;
            }
        } catch (const std::exception& e) {
            engine::Log::warning(warningPrefix + morble.id + ": " + e.what());
        }
    }
    // Reached both when the avatar was chosen outright and when the build was skipped or failed.
    if (hasAvatar)
        if (engine::GameObject* made = engine::Templates::instantiate(avatarPath)) {
            figure.avatar = made->handle();
            figure.avatarPath = avatarPath;
        }
    return figure;
}

}  // namespace Drevikon::Vozerud::UI
