// Sound files as the game loads them, and the mix of what was read: whatever the bytes, a
// clip that comes out is well formed and mixes to samples within full scale.
#include <cmath>
#include <span>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/WavDecoder.h"
#include "tests/fuzz/support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::setUp();
    auto clip = engine::WavDecoder::decode(std::span<const uint8_t>(data, size), "fuzz");
    if (!clip) return 0;
    if (clip->channels != 1 && clip->channels != 2) fuzzing::fail("a clip with neither one nor two channels");
    if (clip->sampleRate < engine::WavDecoder::kMinSampleRate || clip->sampleRate > engine::WavDecoder::kMaxSampleRate)
        fuzzing::fail("a clip's sample rate is out of range");
    if (clip->samples.size() % static_cast<size_t>(clip->channels) != 0) fuzzing::fail("a partial frame was kept");
    if (clip->seconds() > engine::WavDecoder::kMaxSeconds) fuzzing::fail("a clip longer than the limit");
    for (float v : clip->samples)
        if (!std::isfinite(v) || v < -1.0f || v > 1.0f) fuzzing::fail("a sample outside -1..1");

    // The first byte picks a pitch, so the resampler is read at odd steps too.
    engine::AudioMixer mixer(48000);
    const int channel = mixer.createChannel();
    mixer.setPitch(channel, 0.05f + (size ? data[0] : 0) / 64.0f);
    auto shared = std::make_shared<const engine::AudioClip>(std::move(*clip));
    mixer.playOneShot(channel, shared);
    mixer.playOneShot(channel, shared);
    float out[2 * 512];
    for (int block = 0; block < 8 && mixer.playingCount() > 0; ++block) {
        mixer.render(out, 512);
        for (float v : out)
            if (!std::isfinite(v) || v < -1.0f || v > 1.0f) fuzzing::fail("the mix left full scale");
    }
    return 0;
}
