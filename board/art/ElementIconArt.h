#pragma once
// Draws the game's element icons. An icon is named by its template path,
// "Prefabs/Icons/Elements/<chain>_<tier>": the chain picks a motif and its colours, the
// tier grows the motif's detail and size and is shown on a small badge, so every kind reads
// apart at phone size. Generators stand on a cog-edged plate. An unknown chain still gets
// an icon of its own (a faceted orb in a colour taken from its name).
#include <optional>
#include <string>
#include <string_view>

#include "engine/render/Image.h"

namespace Blendora::Game::Art {

struct IconName {
    std::string Chain;
    int Tier = 1;

    // "…/bakery_03" → {"bakery", 3}; a name without a tier is tier 1.
    static IconName Parse(std::string_view path);
};

class ElementIconArt {
public:
    // An icon of size × size pixels (transparent around the motif); the badge shows the tier.
    static engine::Image Draw(const IconName& name, int size, bool withBadge = true);
    // The same pixels, drawn in bands of rows shared with a few workers; the badge is set on
    // the calling thread, which must be the one that uses the fonts.
    static engine::Image DrawInBands(const IconName& name, int size, bool withBadge = true);
    // The icon as Draw draws it under its badge, without the badge: any thread (no fonts).
    static engine::Image DrawUnderBadge(const IconName& name, int size);
    // Sets the tier badge on such an icon: the thread that uses the fonts.
    static engine::Image AddBadge(engine::Image icon, const IconName& name);
    // A currency's icon ("Gold", "Energy", "vTarnel", "Splitter"), filling the square so it
    // reads at the size of a price; nothing for another name.
    static std::optional<engine::Image> DrawCurrency(std::string_view currency, int size);
    // The same icon in the blocked look: greyed and dimmed.
    static engine::Image Blocked(const engine::Image& icon);
    // Whether the chain's kinds are generators (they stand on a plate).
    static bool IsGeneratorChain(std::string_view chain);
};

}  // namespace Blendora::Game::Art
