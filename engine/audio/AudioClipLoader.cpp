#include "engine/audio/AudioClipLoader.h"

#include <string>
#include <vector>

#include "engine/audio/WavDecoder.h"
#include "engine/io/AtomicFile.h"
#include "engine/log/Log.h"
#include "engine/resources/Resources.h"

namespace engine {

AudioClipPtr AudioClipLoader::load(std::string_view resourcePath) {
    const std::string name(resourcePath);
    const auto path = Resources::resolve(resourcePath, {".wav", ""});
    if (!path) {
        Log::warning("[AudioClipLoader] No sound at " + name);
        return nullptr;
    }
    const auto text = io::readFile(*path, WavDecoder::kMaxFileBytes);
    if (!text) {
        Log::warning("[AudioClipLoader] " + name + " is unreadable or too large");
        return nullptr;
    }
    const std::vector<uint8_t> bytes(text->begin(), text->end());
    std::string why;
    auto clip = WavDecoder::decode(bytes, name, &why);
    if (!clip) {
        Log::warning("[AudioClipLoader] " + name + " is not a usable WAV file: " + why);
        return nullptr;
    }
    return std::make_shared<const AudioClip>(std::move(*clip));
}

}  // namespace engine
