#pragma once
// A 2D, non-looping sound channel on a scene object: a pitch, a volume and one-shots. Its
// channel on the sink is made at awake and given back at destroy; a one-shot keeps ringing
// to its end and follows the pitch and volume set after it started, as every sound on the
// channel does. When the device's sink changed meanwhile (opened, closed, a test's sink),
// the source takes a fresh channel on the new one with its current pitch and volume.
#include "engine/audio/AudioClip.h"
#include "engine/scene/Component.h"

namespace engine {

class IAudioSink;

class AudioSource final : public Component {
public:
    float pitch() const { return _pitch; }
    void setPitch(float pitch);
    float volume() const { return _volume; }
    // Clamped to 0..1.
    void setVolume(float volume);
    void playOneShot(AudioClipPtr clip);
    // The sink's id of this source's channel; -1 before awake.
    int channel() const { return _channel; }

protected:
    void awake() override;
    void onDestroy() override;

private:
    IAudioSink* currentSink();

    // Do not save:
    float _pitch = 1.0f;
    float _volume = 1.0f;
    int _channel = -1;
    int _generation = -1;  // the device's sink generation the channel belongs to
};

}  // namespace engine
