#pragma once
// Drawn element icons and interface pieces kept on disk between runs, so a returning player's
// board does not wait for them to be drawn again. An entry is keyed by what decides its
// pixels: the picture's name (and an icon's size), the art code's version (a hash of its sources, made at build time) and the
// font file the badges are set in. Entries live in "Cache/Art" under the data folder, which
// is outside input: an entry that cannot be read (a folder, no permission), is larger than
// any picture or fails its checksum is removed (logged) and drawn again, and Load never
// throws. Writes go to a
// worker; failures are logged and only cost the next run the drawing. Off until the shell
// turns it on (the game does; tests and benches draw unless they ask for it).
#include <cstdint>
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
    // The checksum an entry ends with (8 bytes, little-endian) of all its bytes before it.
    static uint64_t Checksum(std::string_view bytes);
};

}  // namespace Blendora::Game::Art
