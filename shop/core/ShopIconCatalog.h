#pragma once
// The pictures of the listings by icon key. The table is built on first use (keys compared
// ignoring letter case, the first entry of a key wins) and built again after SetEntries; an
// empty or unknown key gives the fallback picture, which may be none.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/Texture.h"

namespace Drevikon::Shop::Core {

struct ShopIconEntry {
    std::string key;
    std::optional<engine::Sprite> sprite;
};

class ShopIconCatalog {
public:
    std::optional<engine::Sprite> GetSprite(const std::string& key);
    void SetEntries(std::vector<ShopIconEntry> entries, std::optional<engine::Sprite> fallback);

    // Editor data.
    std::vector<ShopIconEntry> iconEntries;
    std::optional<engine::Sprite> defaultFallbackSprite;

private:
    // Do not save: built from iconEntries on first use.
    std::optional<std::map<std::string, engine::Sprite>> _lookup;
};

}  // namespace Drevikon::Shop::Core
