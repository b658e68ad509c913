#pragma once
// Our own small mixer: the sink the output device pulls from. Every sound playing is a voice
// on a channel; the voice steps through its clip at (clip rate / output rate) x the
// channel's pitch, reading between samples by linear interpolation, and adds its samples
// times the channel's volume into a stereo float buffer. The sum goes through a soft limiter,
// so however many voices ring together the output stays within -1..1 and never wraps.
//
// The game calls the sink operations on the main thread; the device calls render on its own
// thread. One lock guards the channels and voices; it is held for one render call at a time.
#include <cstdint>
#include <mutex>
#include <vector>

#include "engine/audio/IAudioSink.h"

namespace engine {

class AudioMixer final : public IAudioSink {
public:
    static constexpr int kMaxVoices = 32;
    static constexpr float kMinPitch = 0.05f;
    static constexpr float kMaxPitch = 4.0f;

    explicit AudioMixer(int outputRate = 48000);

    int createChannel() override;
    void releaseChannel(int channel) override;
    // Pitch is clamped to kMinPitch..kMaxPitch and volume to 0..1; a non-number keeps the old value.
    void setPitch(int channel, float pitch) override;
    void setVolume(int channel, float volume) override;
    // With every voice in use, the oldest sound stops for the new one.
    void playOneShot(int channel, AudioClipPtr clip) override;

    // Writes `frames` stereo frames (left, right) of the mix and advances every voice.
    void render(float* out, int frames);
    void renderS16(int16_t* out, int frames);

    int outputRate() const { return _outputRate; }
    int playingCount() const;
    // Stereo frames rendered so far, and one-shots started so far.
    uint64_t framesRendered() const;
    uint64_t oneShotsStarted() const;

private:
    struct Channel {
        bool live = false;
        float pitch = 1.0f;
        float volume = 1.0f;
    };
    struct Voice {
        AudioClipPtr clip;
        int channel = 0;
        double position = 0;  // in clip frames
    };
    bool known(int channel) const;

    // Do not save:
    const int _outputRate;
    mutable std::mutex _mutex;
    std::vector<Channel> _channels;
    std::vector<Voice> _voices;  // oldest first
    std::vector<float> _scratch;
    uint64_t _framesRendered = 0;
    uint64_t _oneShotsStarted = 0;
};

}  // namespace engine
