#pragma once
// Where sounds go: numbered channels, each with a pitch and a volume, that play clips as
// one-shots. A one-shot never cuts off a sound already playing on its channel; every sound
// on a channel follows the channel's current pitch and volume. The mixer is the real sink;
// tests put a recording one in its place (engine::Audio::setSinkForTests).
#include "engine/audio/AudioClip.h"

namespace engine {

class IAudioSink {
public:
    virtual ~IAudioSink() = default;

    // A new channel at pitch 1 and volume 1; its id (never negative).
    virtual int createChannel() = 0;
    // Stops the channel's sounds and forgets it; unknown ids are ignored.
    virtual void releaseChannel(int channel) = 0;
    virtual void setPitch(int channel, float pitch) = 0;
    virtual void setVolume(int channel, float volume) = 0;
    virtual void playOneShot(int channel, AudioClipPtr clip) = 0;
};

}  // namespace engine
