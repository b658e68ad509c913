/*
 * Builds WAV files byte by byte in memory, decodes them and checks either the samples or the
 * stated reason for refusal. The helpers stack up: put16, put32 and tag write raw fields, fmtChunk
 * and chunk form chunks from them, and riff wraps the chunks in a container with a matching size.
 * The malformed cases are made by leaving out, repeating or altering parts of such files, so the
 * expected reason points at the part that was changed.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/audio/WavDecoder.h"

namespace {

using engine::WavDecoder;
using Bytes = std::vector<uint8_t>;

// WAV integers are little-endian, so the low byte goes first; bits above the low 16 are dropped.
void put16(Bytes& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
// Low half first, so 0x12345678 is written as 78 56 34 12.
void put32(Bytes& b, uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}
// Reads exactly four characters, so the name must have at least four; no terminator is written.
void tag(Bytes& b, const char* t) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(t[i]));
}

// The defaults describe a valid 16-bit mono PCM file, so fmtChunk({}) can be used as it is. Cases
// fill the fields by position: {3, 2, 8000, 32} is float, stereo, 8000 Hz, 32 bits.
struct Fmt {
    uint16_t code = 1;
    uint16_t channels = 1;
    uint32_t rate = 22050;
    uint16_t bits = 16;
};

Bytes fmtChunk(const Fmt& f) {
    Bytes b;
    tag(b, "fmt ");
    // The body size: 2 + 2 + 4 + 4 + 2 + 2 bytes for the fields that follow.
    put32(b, 16);
    put16(b, f.code);
    put16(b, f.channels);
    put32(b, f.rate);
    // Bytes per second, 22050 * 1 * 16 / 8 = 44100 for the defaults. The decoder checks it against
    // the other fields, so it has to be derived from them.
    put32(b, f.rate * f.channels * f.bits / 8);
    put16(b, static_cast<uint16_t>(f.channels * f.bits / 8));
    put16(b, f.bits);
    return b;
}

Bytes chunk(const char* name, const Bytes& body) {
    Bytes b;
    tag(b, name);
    put32(b, static_cast<uint32_t>(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    // RIFF chunks start on even offsets. The pad byte is not counted in the size field, so a
    // reader that forgot it would find the next tag one byte off.
    if (body.size() % 2) b.push_back(0);
    return b;
}

Bytes riff(const std::vector<Bytes>& chunks) {
    Bytes body;
    tag(body, "WAVE");
    for (const auto& c : chunks) body.insert(body.end(), c.begin(), c.end());
    Bytes b;
    tag(b, "RIFF");
    // The container's size counts from the WAVE tag on and leaves out the first eight bytes.
    put32(b, static_cast<uint32_t>(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

Bytes pcm16(std::initializer_list<int16_t> samples) {
    Bytes b;
    for (int16_t s : samples) put16(b, static_cast<uint16_t>(s));
    return b;
}

TEST(WavDecoder, ReadsSixteenBitMonoAcrossAnUnknownChunk) {
    // The LIST body has three bytes, so this also covers skipping the pad byte. Samples are
    // divided by 32768: 16384 gives 0.5 and 32767 gives just under 1, hence the tolerance on the
    // last one.
    const auto bytes = riff({fmtChunk({}), chunk("LIST", Bytes{1, 2, 3}), chunk("data", pcm16({0, 16384, -32768, 32767}))});
    std::string why;
    const auto clip = WavDecoder::decode(bytes, "Audio/test", &why);
    ASSERT_TRUE(clip) << why;
    EXPECT_EQ(clip->name, "Audio/test");
    EXPECT_EQ(clip->sampleRate, 22050);
    EXPECT_EQ(clip->channels, 1);
    ASSERT_EQ(clip->frames(), 4u);
    EXPECT_FLOAT_EQ(clip->samples[1], 0.5f);
    EXPECT_FLOAT_EQ(clip->samples[2], -1.0f);
    EXPECT_NEAR(clip->samples[3], 1.0f, 1e-4);
}

TEST(WavDecoder, ReadsEveryPcmWidthAndFloatToTheSameValues) {
    struct Case {
        const char* name;
        Fmt fmt;
        Bytes data;  // one stereo frame: -0.5 left, +0.25 right
    };
    Bytes f32;
    for (float v : {-0.5f, 0.25f}) {
        uint32_t raw;
        // Copies the float's bit pattern; a cast to an integer would convert the value instead.
        std::memcpy(&raw, &v, 4);
        put32(f32, raw);
    }
    // The same two values in each encoding. 8-bit WAV samples are unsigned around 128, so 64 gives
    // (64 - 128) / 128 = -0.5 and 160 gives 0.25. The wider ones are signed and low byte first:
    // 0xC00000 in 24 bits is -4194304 / 8388608 = -0.5.
    const std::vector<Case> cases = {
        {"8-bit", {1, 2, 8000, 8}, Bytes{64, 160}},
        {"16-bit", {1, 2, 8000, 16}, pcm16({-16384, 8192})},
        {"24-bit", {1, 2, 8000, 24}, Bytes{0x00, 0x00, 0xC0, 0x00, 0x00, 0x20}},
        {"32-bit", {1, 2, 8000, 32}, Bytes{0, 0, 0, 0xC0, 0, 0, 0, 0x20}},
        {"float", {3, 2, 8000, 32}, f32},
    };
    for (const auto& c : cases) {
        std::string why;
        const auto clip = WavDecoder::decode(riff({fmtChunk(c.fmt), chunk("data", c.data)}), "", &why);
        ASSERT_TRUE(clip) << c.name << ": " << why;
        ASSERT_EQ(clip->frames(), 1u) << c.name;
        EXPECT_NEAR(clip->samples[0], -0.5f, 1e-6) << c.name;
        EXPECT_NEAR(clip->samples[1], 0.25f, 1e-6) << c.name;
    }
}

TEST(WavDecoder, FloatSamplesThatAreNotNumbersBecomeSilenceAndLoudOnesAreClamped) {
    Bytes data;
    // In order: a NaN, positive infinity and 2.0. The first two become 0 and the last is limited
    // to 1.
    for (uint32_t raw : {0x7FC00000u, 0x7F800000u, 0x40000000u /* 2.0 */}) put32(data, raw);
    const auto clip = WavDecoder::decode(riff({fmtChunk({3, 1, 8000, 32}), chunk("data", data)}));
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->samples, (std::vector<float>{0.0f, 0.0f, 1.0f}));
}

TEST(WavDecoder, DropsAPartialLastFrame) {
    // Three samples and one byte make 7 bytes. A stereo 16-bit frame takes 4, so one whole frame
    // remains and 3 bytes are dropped.
    Bytes data = pcm16({100, 200, 300});
    data.push_back(7);  // half a frame of a stereo file
    const auto clip = WavDecoder::decode(riff({fmtChunk({1, 2, 8000, 16}), chunk("data", data)}));
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->frames(), 1u);
}

TEST(WavDecoder, RefusesMalformedAndUnsupportedFiles) {
    const Bytes good = riff({fmtChunk({}), chunk("data", pcm16({1, 2}))});
    // The data chunk still claims 4 bytes, but 1 is left.
    Bytes truncated(good.begin(), good.end() - 3);
    Bytes wrongBlock = riff({fmtChunk({}), chunk("data", pcm16({1}))});
    // 12 bytes of container header, 8 of chunk header, then offset 12 in the fmt body. 16-bit mono
    // needs a block of 2, so 3 contradicts the other fields.
    wrongBlock[12 + 8 + 12] = 3;  // block align
    Bytes wrongRate = riff({fmtChunk({}), chunk("data", pcm16({1}))});
    // Flips the lowest bit of the byte rate, turning 44100 into 44101.
    wrongRate[12 + 8 + 8] ^= 1;  // byte rate
    Bytes hugeChunk = riff({chunk("JUNK", Bytes{0, 0}), fmtChunk({}), chunk("data", pcm16({1}))});
    // The first chunk's size field starts at 12 + 4 = 16. With the largest 32-bit size, adding it
    // to an offset in 32 bits would wrap round and seem to fit.
    hugeChunk[16] = 0xFF, hugeChunk[17] = 0xFF, hugeChunk[18] = 0xFF, hugeChunk[19] = 0xFF;

    struct Case {
        const char* name;
        Bytes bytes;
        // A fragment of the expected message, so the rest of the wording may change.
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"empty", {}, "not a RIFF/WAVE file"},
        {"not RIFF", Bytes(good.begin() + 4, good.end()), "not a RIFF/WAVE file"},
        {"truncated data", truncated, "runs past the end"},
        {"chunk size past the end", hugeChunk, "runs past the end"},
        {"no fmt", riff({chunk("data", pcm16({1}))}), "before the fmt chunk"},
        {"no data", riff({fmtChunk({})}), "no data chunk"},
        {"two fmt", riff({fmtChunk({}), fmtChunk({}), chunk("data", pcm16({1}))}), "more than one fmt"},
        {"compressed", riff({fmtChunk({2, 1, 22050, 16}), chunk("data", pcm16({1}))}), "only PCM and float"},
        {"six channels", riff({fmtChunk({1, 6, 22050, 16}), chunk("data", pcm16({1}))}), "mono and stereo"},
        {"rate too low", riff({fmtChunk({1, 1, 4000, 16}), chunk("data", pcm16({1}))}), "sample rate"},
        {"rate too high", riff({fmtChunk({1, 1, 400000, 16}), chunk("data", pcm16({1}))}), "sample rate"},
        {"12 bits", riff({fmtChunk({1, 1, 22050, 12}), chunk("data", pcm16({1}))}), "bits per sample"},
        {"64-bit float", riff({fmtChunk({3, 1, 22050, 64}), chunk("data", pcm16({1}))}), "bits per sample"},
        {"block align", wrongBlock, "block size"},
        {"byte rate", wrongRate, "byte rate"},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_FALSE(WavDecoder::decode(c.bytes, "", &why)) << c.name;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.name << ": " << why;
    }
}

TEST(WavDecoder, RefusesSoundsLongerThanTheLimitWithoutDecodingThem) {
    // The data chunk claims more than 30 s at 8 kHz; the file holds all of it.
    Bytes data((WavDecoder::kMaxSeconds * 8000 + 1) * 2, 0);
    std::string why;
    EXPECT_FALSE(WavDecoder::decode(riff({fmtChunk({1, 1, 8000, 16}), chunk("data", data)}), "", &why));
    EXPECT_NE(why.find("longer than 30 s"), std::string::npos) << why;
    // Exactly 30 s, or 240000 samples, is still accepted; the buffer above was one sample longer.
    data.resize(WavDecoder::kMaxSeconds * 8000 * 2);
    EXPECT_TRUE(WavDecoder::decode(riff({fmtChunk({1, 1, 8000, 16}), chunk("data", data)})));
}

}  // namespace
