/*
 * Keeps a pitch and a volume and mirrors them to a channel on whichever sink is current. The
 * setters and one-shots first go through currentSink, which makes a fresh channel when the sink
 * generation has moved.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/IAudioSink.h"

namespace engine {

void AudioSource::awake() { currentSink(); }

void AudioSource::onDestroy() {
    // A channel from an older generation is not released: on the new sink the same number may
    // belong to another source.
    if (_channel >= 0 && _generation == AudioDevice::sinkGeneration()) AudioDevice::sink().releaseChannel(_channel);
    _channel = -1;
}

IAudioSink* AudioSource::currentSink() {
    IAudioSink& sink = AudioDevice::sink();
    if (_channel < 0 || _generation != AudioDevice::sinkGeneration()) {
        _channel = sink.createChannel();
        _generation = AudioDevice::sinkGeneration();
        sink.setPitch(_channel, _pitch);
        sink.setVolume(_channel, _volume);
    }
    return &sink;
}

void AudioSource::setPitch(float pitch) {
    if (std::isnan(pitch)) return;
    _pitch = pitch;
    currentSink()->setPitch(_channel, _pitch);
}

void AudioSource::setVolume(float volume) {
    if (std::isnan(volume)) return;
    _volume = std::clamp(volume, 0.0f, 1.0f);
    currentSink()->setVolume(_channel, _volume);
}

void AudioSource::playOneShot(AudioClipPtr clip) {
    if (!clip) return;
    currentSink()->playOneShot(_channel, std::move(clip));
}

}  // namespace engine
