/*
 * Plays small made-up clips through the mixer and compares the rendered samples with values worked
 * out by hand. The tests share a pattern: build a mixer at 48000 Hz, create a channel, set its
 * volume or pitch, queue clips with playOneShot, then pull frames out with render. Rendering moves
 * the sounds forward, so a second render carries on where the first stopped and the order of calls
 * matters. Constant clips make gain and summing visible, while ramp clips make the read position
 * visible.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/AudioMixer.h"

namespace {

using engine::AudioClip;
using engine::AudioClipPtr;
using engine::AudioMixer;

// Samples are interleaved, so the buffer holds frames times channels values. As they are all
// equal, reading between two samples gives the same value, and pitch or position cannot disturb a
// check on loudness.
AudioClipPtr constantClip(float value, size_t frames, int rate = 48000, int channels = 1) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = "constant";
    clip->sampleRate = rate;
    clip->channels = channels;
    clip->samples.assign(frames * static_cast<size_t>(channels), value);
    return clip;
}

// Frame i holds i / 1000, so an output sample times 1000 is the position the mixer read from. That
// holds for any sample rate given here.
AudioClipPtr rampClip(size_t frames, int rate) {
    auto clip = std::make_shared<AudioClip>();
    clip->sampleRate = rate;
    clip->channels = 1;
    for (size_t i = 0; i < frames; ++i) clip->samples.push_back(static_cast<float>(i) / 1000.0f);
    return clip;
}

// The output is interleaved stereo: frame i has its left sample at out[2 * i] and its right one at
// out[2 * i + 1]. Each call also advances the mixer by that many frames.
std::vector<float> render(AudioMixer& mixer, int frames) {
    std::vector<float> out(2 * static_cast<size_t>(frames));
    mixer.render(out.data(), frames);
    return out;
}

TEST(AudioMixer, PlaysAMonoClipOnBothSidesAtTheChannelsVolume) {
    AudioMixer mixer(48000);
    const int channel = mixer.createChannel();
    mixer.setVolume(channel, 0.5f);
    mixer.playOneShot(channel, constantClip(0.6f, 4));
    const auto out = render(mixer, 6);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(out[2 * i], 0.3f) << i;
        EXPECT_FLOAT_EQ(out[2 * i + 1], 0.3f) << i;
    }
    // Frame 3 is the clip's last sample; after it the sound is over.
    EXPECT_FLOAT_EQ(out[6], 0.0f + 0.3f);
    // Index 8 is the left side of frame 4, the first one past the four-frame clip.
    EXPECT_FLOAT_EQ(out[8], 0.0f);
    EXPECT_EQ(mixer.playingCount(), 0);
}

TEST(AudioMixer, PitchAndTheClipsRateSetHowFastTheClipIsRead) {
    // The expected step is clip rate / 48000 * pitch, for example 24000 / 48000 * 1.5 = 0.75. At
    // that step output frame 3 reads position 2.25, so it should be 0.00225.
    struct Case {
        int clipRate;
        float pitch;
        double step;  // clip frames per output frame
    };
    for (const Case c : {Case{48000, 1.0f, 1.0}, Case{48000, 2.0f, 2.0}, Case{24000, 1.0f, 0.5}, Case{24000, 1.5f, 0.75},
                         Case{48000, 0.5f, 0.5}}) {
        AudioMixer mixer(48000);
        const int channel = mixer.createChannel();
        mixer.setPitch(channel, c.pitch);
        // The fastest case reads 2 clip frames per output frame, 16 in all, so 1000 frames never
        // run out.
        mixer.playOneShot(channel, rampClip(1000, c.clipRate));
        const auto out = render(mixer, 8);
        for (int i = 0; i < 8; ++i)  // the ramp's value is its position / 1000, read between samples
            EXPECT_NEAR(out[2 * i], i * c.step / 1000.0, 1e-6) << "rate " << c.clipRate << " pitch " << c.pitch << " frame " << i;
    }
}

TEST(AudioMixer, ASoundAlreadyRingingFollowsItsChannelsNewPitchAndIsNotCutOff) {
    AudioMixer mixer(48000);
    const int channel = mixer.createChannel();
    mixer.playOneShot(channel, rampClip(1000, 48000));
    render(mixer, 4);  // at position 4
    mixer.setPitch(channel, 2.0f);
    // The second clip is silent, so the sum still shows the ramp alone while two voices are
    // counted.
    mixer.playOneShot(channel, constantClip(0.0f, 100));
    EXPECT_EQ(mixer.playingCount(), 2);
    const auto out = render(mixer, 2);
    EXPECT_NEAR(out[0], 4 / 1000.0, 1e-6);
    EXPECT_NEAR(out[2], 6 / 1000.0, 1e-6);
}

TEST(AudioMixer, StereoClipsKeepTheirSides) {
    auto clip = std::make_shared<AudioClip>();
    clip->sampleRate = 48000;
    clip->channels = 2;
    clip->samples = {0.25f, -0.25f, 0.25f, -0.25f, 0.25f, -0.25f};
    AudioMixer mixer(48000);
    const int channel = mixer.createChannel();
    mixer.playOneShot(channel, clip);
    const auto out = render(mixer, 2);
    EXPECT_FLOAT_EQ(out[0], 0.25f);
    EXPECT_FLOAT_EQ(out[1], -0.25f);
}

TEST(AudioMixer, ManyLoudVoicesStayWithinFullScaleAndQuietMixesAreUntouched) {
    AudioMixer mixer(48000);
    // Eight voices at 0.9 add up to 7.2, far past full scale.
    for (int i = 0; i < 8; ++i) mixer.playOneShot(mixer.createChannel(), constantClip(0.9f, 64));
    auto out = render(mixer, 32);
    for (float v : out) {
        EXPECT_LE(v, 1.0f);
        EXPECT_GT(v, 0.99f);  // squeezed, not wrapped or folded back
    }
    // The render above used 32 of the clips' 64 frames, so this call takes exactly the rest;
    // shorter clips would leave silence here and fail the check.
    std::vector<int16_t> pcm(64);
    mixer.renderS16(pcm.data(), 32);
    for (int16_t v : pcm) EXPECT_GT(v, 32000);

    AudioMixer quiet(48000);
    quiet.playOneShot(quiet.createChannel(), constantClip(0.4f, 8));
    quiet.playOneShot(quiet.createChannel(), constantClip(-0.7f, 8));
    out = render(quiet, 2);
    EXPECT_FLOAT_EQ(out[0], -0.3f);  // below the limiter's knee: an exact sum
}

TEST(AudioMixer, ClampsPitchAndVolumeAndIgnoresNonNumbersAndUnknownChannels) {
    AudioMixer mixer(48000);
    const int channel = mixer.createChannel();
    mixer.setVolume(channel, 3.0f);
    mixer.setPitch(channel, std::nanf(""));
    // A value that is not a number must leave the earlier setting alone: the volume stays at the
    // clamped 1, not at 0.
    mixer.setVolume(channel, std::nanf(""));
    mixer.setPitch(99, 2.0f);
    mixer.playOneShot(99, constantClip(0.5f, 4));
    mixer.playOneShot(channel, nullptr);
    mixer.playOneShot(channel, constantClip(0.5f, 4));
    EXPECT_EQ(mixer.playingCount(), 1);
    const auto out = render(mixer, 2);
    EXPECT_FLOAT_EQ(out[0], 0.5f);  // volume 1 (clamped from 3), pitch 1
    EXPECT_FLOAT_EQ(out[2], 0.5f);
}

TEST(AudioMixer, ReleasingAChannelStopsItsSoundsAndItsIdIsReused) {
    AudioMixer mixer(48000);
    const int a = mixer.createChannel();
    const int b = mixer.createChannel();
    mixer.playOneShot(a, constantClip(0.5f, 100));
    mixer.playOneShot(b, constantClip(0.25f, 100));
    mixer.releaseChannel(a);
    EXPECT_EQ(mixer.playingCount(), 1);
    EXPECT_FLOAT_EQ(render(mixer, 1)[0], 0.25f);
    // An id may come back for a new channel, so a caller must not keep using it after the release.
    EXPECT_EQ(mixer.createChannel(), a);
}

TEST(AudioMixer, WithEveryVoiceBusyTheOldestSoundMakesRoom) {
    AudioMixer mixer(48000);
    const int channel = mixer.createChannel();
    mixer.playOneShot(channel, constantClip(0.5f, 1000));
    // Counting starts at 1 because the loud clip already holds a voice. The fillers are silent, so
    // any sound in the output could come from the first clip alone.
    for (int i = 1; i < AudioMixer::kMaxVoices; ++i) mixer.playOneShot(channel, constantClip(0.0f, 1000));
    EXPECT_EQ(mixer.playingCount(), AudioMixer::kMaxVoices);
    mixer.playOneShot(channel, constantClip(0.0f, 1000));
    EXPECT_EQ(mixer.playingCount(), AudioMixer::kMaxVoices);
    EXPECT_FLOAT_EQ(render(mixer, 1)[0], 0.0f);  // the loud first one is gone
}

}  // namespace
