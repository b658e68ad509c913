#pragma once
// Loads sounds by resource path ("Audio/click" finds "<root>/Audio/click.wav"). A missing,
// oversized or malformed file is a logged warning and gives no clip; the game plays on
// without that sound.
#include <string_view>

#include "engine/audio/AudioClip.h"

namespace engine {

class AudioClipLoader {
public:
    static AudioClipPtr load(std::string_view resourcePath);
};

}  // namespace engine
