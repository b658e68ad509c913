#pragma once
// Reads RIFF/WAVE bytes (outside input) into a clip: PCM of 8, 16, 24 or 32 bits and 32-bit
// float, mono or stereo, 8 to 192 kHz, at most kMaxSeconds long. Anything else, and every
// malformed or truncated file, gives nothing and the reason; nothing is read past the bytes
// given. Non-finite float samples become silence, the rest is clamped to -1..1.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "engine/audio/AudioClip.h"

namespace engine {

class WavDecoder {
public:
    static constexpr size_t kMaxFileBytes = 16u << 20;
    static constexpr int kMaxSeconds = 30;
    static constexpr int kMinSampleRate = 8000;
    static constexpr int kMaxSampleRate = 192000;

    // The clip, named `name`; nothing with `error` set (when given) to why not.
    static std::optional<AudioClip> decode(std::span<const uint8_t> bytes, std::string name = {},
                                           std::string* error = nullptr);
};

}  // namespace engine
