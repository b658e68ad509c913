#pragma once
// Drawn element icons kept on disk between runs, so a returning player's board does not wait
// for its icons to be drawn again. An entry is keyed by what decides its pixels: the icon's
// name and size, the art code's version (a hash of its sources, made at build time) and the
// font file the badges are set in. Entries live in "Cache/Art" under the data folder; one
// that is missing, damaged or from another version is simply drawn again. Writes go to a
// worker; failures are logged and only cost the next run the drawing. Off until the shell
// turns it on (the game does; tests and benches draw unless they ask for it).
#include <optional>
#include <string>
#include <string_view>

#include "engine/render/Image.h"

namespace Blendora::Game::Art {

class ArtCache {
public:
    static void SetEnabled(bool enabled);
    static bool Enabled();
    // The picture stored under `key` (the caller's description of what it drew), if any.
    static std::optional<engine::Image> Load(std::string_view key);
    // Stores a copy of the picture under `key`, on a worker.
    static void Store(std::string_view key, const engine::Image& image);
    // The full key an entry is stored under: the caller's key with the version and font.
    static std::string FullKey(std::string_view key);
};

}  // namespace Blendora::Game::Art
