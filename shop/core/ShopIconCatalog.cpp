/*
 * Looks up a listing's picture in a table keyed by lower-cased icon key, which GetSprite fills
 * from the entries when it is missing.
 */
#include "shop/core/ShopIconCatalog.h"

#include "shop/core/ShopReplyScanner.h"

namespace Drevikon::Shop::Core {

std::optional<engine::Sprite> ShopIconCatalog::GetSprite(const std::string& key) {
    if (!_lookup) {
        _lookup.emplace();
        // An entry without a key or picture is left out, so a later entry with the same key can
        // still supply one.
        for (const ShopIconEntry& entry : iconEntries)
            if (!entry.key.empty() && entry.sprite) _lookup->try_emplace(ShopReplyScanner::LowerInvariant(entry.key), *entry.sprite);
    }
    if (!key.empty()) {
        const auto it = _lookup->find(ShopReplyScanner::LowerInvariant(key));
        if (it != _lookup->end()) return it->second;
    }
    return defaultFallbackSprite;
}

void ShopIconCatalog::SetEntries(std::vector<ShopIconEntry> entries, std::optional<engine::Sprite> fallback) {
    iconEntries = std::move(entries);
    defaultFallbackSprite = std::move(fallback);
    // Only this drops the table: editing iconEntries directly after the first lookup has no effect
    // on later ones.
    _lookup.reset();
}

}  // namespace Drevikon::Shop::Core
