#include "engine/audio/AudioClipLoader.h"

#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/WavDecoder.h"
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
    std::error_code ec;
    const auto size = std::filesystem::file_size(*path, ec);
    if (ec || size > WavDecoder::kMaxFileBytes) {
        Log::warning("[AudioClipLoader] " + name + " is unreadable or too large");
        return nullptr;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    std::ifstream in(*path, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
        Log::warning("[AudioClipLoader] Could not read " + name);
        return nullptr;
    }
    std::string why;
    auto clip = WavDecoder::decode(bytes, name, &why);
    if (!clip) {
        Log::warning("[AudioClipLoader] " + name + " is not a usable WAV file: " + why);
        return nullptr;
    }
    return std::make_shared<const AudioClip>(std::move(*clip));
}

}  // namespace engine
