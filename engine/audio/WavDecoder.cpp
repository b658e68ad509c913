/*
 * Walks the RIFF chunks of a byte buffer, validates the format and converts the samples to floats.
 * decode hands the fmt chunk to readFormat, stops at the first data chunk and then has sampleAt
 * read one sample at a time. sampleAt checks nothing itself: it depends on readFormat having
 * limited the bit depths and on decode having counted whole frames. A rejection goes through fail,
 * which records the reason, and yields no clip.
 */
#include "engine/audio/WavDecoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

namespace engine {
namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;

// Put together byte by byte, so the result depends on neither the host's byte order nor the
// pointer's alignment.
uint16_t u16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t u32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
// Reads four bytes whatever the tag's length, so the caller must have checked that they exist.
bool tagIs(const uint8_t* p, std::string_view tag) { return std::memcmp(p, tag.data(), 4) == 0; }

struct Format {
    uint16_t code = 0;
    int channels = 0;
    int sampleRate = 0;
    int bits = 0;
    int blockAlign = 0;
};

float sampleAt(const uint8_t* p, const Format& f) {
    switch (f.bits) {
        // 8-bit WAV samples are unsigned around 128: 0 gives -1, 128 gives 0 and 255 gives about
        // 0.992.
        case 8: return (static_cast<int>(p[0]) - 128) / 128.0f;
        case 16: return static_cast<int16_t>(u16(p)) / 32768.0f;
        case 24: {
            // The three bytes go into the top of the word so that their sign bit becomes the
            // word's. Bytes FF FF FF make -256, and dividing by 256 gives back -1 exactly, since
            // the low byte is zero.
            int32_t v = static_cast<int32_t>(static_cast<uint32_t>(p[0]) << 8 | static_cast<uint32_t>(p[1]) << 16 |
                                             static_cast<uint32_t>(p[2]) << 24);
            return static_cast<float>(v / 256) / 8388608.0f;
        }
        default: {
            const uint32_t raw = u32(p);
            if (f.code == kFormatFloat) {
                float v;
                std::memcpy(&v, &raw, sizeof v);
                return std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
            }
            // Divided as a double, because a float cannot hold every 32-bit integer; the value is
            // rounded only once, at the end.
            return static_cast<float>(static_cast<int32_t>(raw) / 2147483648.0);
        }
    }
}

bool fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return false;
}

// Fills f while it checks, so after a failure f holds partial values and must not be used.
bool readFormat(const uint8_t* p, uint32_t size, Format& f, std::string* error) {
    if (size < 16) return fail(error, "the fmt chunk is too short");
    f.code = u16(p);
    f.channels = u16(p + 2);
    const uint32_t rate = u32(p + 4);
    const uint32_t byteRate = u32(p + 8);
    f.blockAlign = u16(p + 12);
    f.bits = u16(p + 14);
    if (f.code == kFormatExtensible) {
        // The sub-format GUID's first two bytes are the plain format code.
        if (size < 40) return fail(error, "the extensible fmt chunk is too short");
        const int validBits = u16(p + 18);
        // Zero counts as not stated. 24 valid bits in a 32-bit container are refused.
        if (validBits != 0 && validBits != f.bits) return fail(error, "padded samples are not supported");
        f.code = u16(p + 24);
    }
    if (f.code != kFormatPcm && f.code != kFormatFloat) return fail(error, "only PCM and float samples are supported");
    if (f.channels != 1 && f.channels != 2) return fail(error, "only mono and stereo are supported");
    if (rate < static_cast<uint32_t>(WavDecoder::kMinSampleRate) || rate > static_cast<uint32_t>(WavDecoder::kMaxSampleRate))
        return fail(error, "the sample rate is out of range");
    f.sampleRate = static_cast<int>(rate);
    const bool bitsOk = f.code == kFormatFloat ? f.bits == 32 : (f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32);
    if (!bitsOk) return fail(error, "unsupported bits per sample");
    // 16-bit stereo needs 2 * 16 / 8 = 4. This also guarantees a block size above zero, which
    // decode divides by.
    if (f.blockAlign != f.channels * f.bits / 8) return fail(error, "the block size does not match the format");
    // The product cannot overflow: at most 192000 * 8 = 1536000.
    if (byteRate != rate * static_cast<uint32_t>(f.blockAlign)) return fail(error, "the byte rate does not match the format");
    return true;
}

}  // namespace

std::optional<AudioClip> WavDecoder::decode(std::span<const uint8_t> bytes, std::string name, std::string* error) {
    if (bytes.size() > kMaxFileBytes) return fail(error, "the file is too large"), std::nullopt;
    if (bytes.size() < 12 || !tagIs(bytes.data(), "RIFF") || !tagIs(bytes.data() + 8, "WAVE"))
        return fail(error, "not a RIFF/WAVE file"), std::nullopt;

    const uint8_t* base = bytes.data();
    const size_t end = bytes.size();
    size_t at = 12;
    Format format;
    bool haveFormat = false;
    const uint8_t* data = nullptr;
    size_t dataBytes = 0;
    while (at + 8 <= end) {
        const uint8_t* header = base + at;
        const uint32_t size = u32(header + 4);
        const size_t body = at + 8;
        // Compared by subtraction, which cannot wrap because body is at most end here; adding size
        // to body first might wrap where size_t has 32 bits.
        if (size > end - body) return fail(error, "a chunk runs past the end of the file"), std::nullopt;
        if (tagIs(header, "fmt ")) {
            if (haveFormat) return fail(error, "more than one fmt chunk"), std::nullopt;
            if (!readFormat(base + body, size, format, error)) return std::nullopt;
            haveFormat = true;
        } else if (tagIs(header, "data")) {
            if (!haveFormat) return fail(error, "the data chunk comes before the fmt chunk"), std::nullopt;
            data = base + body;
            dataBytes = size;
            // Whatever follows the first data chunk is not looked at.
            break;
        }
        // Chunks are padded to an even length; the pad byte may be missing at the very end.
        at = body + size + (size & 1u);
    }
    if (!haveFormat) return fail(error, "no fmt chunk"), std::nullopt;
    if (!data) return fail(error, "no data chunk"), std::nullopt;

    const size_t frames = dataBytes / static_cast<size_t>(format.blockAlign);  // a partial last frame is dropped
    // Checked before the sample buffer is allocated. At 48000 Hz the limit is 1440000 frames.
    if (frames > static_cast<size_t>(kMaxSeconds) * static_cast<size_t>(format.sampleRate))
        return fail(error, "the sound is longer than " + std::to_string(kMaxSeconds) + " s"), std::nullopt;

    AudioClip clip;
    clip.name = std::move(name);
    clip.sampleRate = format.sampleRate;
    clip.channels = format.channels;
    const size_t count = frames * static_cast<size_t>(format.channels);
    clip.samples.resize(count);
    const size_t step = static_cast<size_t>(format.bits / 8);
    // Samples stay interleaved: in 16-bit stereo, sample 3 is at byte 6, the right side of frame
    // 1. An empty data chunk gives a clip without samples, not an error.
    for (size_t i = 0; i < count; ++i) clip.samples[i] = sampleAt(data + i * step, format);
    return clip;
}

}  // namespace engine
