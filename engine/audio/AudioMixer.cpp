/*
 * Mixes the one-shots playing on numbered channels into one stereo stream. The sink calls only
 * edit the channel and voice tables under the lock; render then walks the voices, adds each into
 * the buffer, drops those that ran out and limits the sum. A voice names its channel by index, so
 * a channel's slot has to outlast its voices, which is why releasing a channel removes them in the
 * same locked step.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Linear below the knee; above it the excess is squeezed by tanh into what is left up to 1.
constexpr float kKnee = 0.8f;
// 0.5 passes unchanged; 1.0 becomes 0.8 + 0.2 * tanh(1), about 0.952. The curve leaves the knee
// with slope 1, so there is no kink where the two parts meet.
float limit(float x) {
    const float a = std::fabs(x);
    if (a <= kKnee) return x;
    const float y = kKnee + (1.0f - kKnee) * std::tanh((a - kKnee) / (1.0f - kKnee));
    return x < 0 ? -y : y;
}

}  // namespace

// render divides by the output rate, so zero or less falls back to 48000.
AudioMixer::AudioMixer(int outputRate) : _outputRate(outputRate > 0 ? outputRate : 48000) {
    _voices.reserve(kMaxVoices);
}

// Takes no lock itself: callers must already hold _mutex.
bool AudioMixer::known(int channel) const {
    return channel >= 0 && static_cast<size_t>(channel) < _channels.size() && _channels[static_cast<size_t>(channel)].live;
}

int AudioMixer::createChannel() {
    std::lock_guard lock(_mutex);
    for (size_t i = 0; i < _channels.size(); ++i) {
        // Dead slots are filled first, so a released id can come back as another owner's channel
        // and must not be used after its release.
        if (!_channels[i].live) {
            _channels[i] = Channel{true, 1.0f, 1.0f};
            return static_cast<int>(i);
        }
    }
    _channels.push_back(Channel{true, 1.0f, 1.0f});
    return static_cast<int>(_channels.size() - 1);
}

void AudioMixer::releaseChannel(int channel) {
    std::lock_guard lock(_mutex);
    if (!known(channel)) return;
    _channels[static_cast<size_t>(channel)].live = false;
    // render indexes _channels without a check, and the next owner of this slot would otherwise
    // inherit the old sounds.
    std::erase_if(_voices, [channel](const Voice& v) { return v.channel == channel; });
}

void AudioMixer::setPitch(int channel, float pitch) {
    std::lock_guard lock(_mutex);
    // std::clamp lets a NaN through, and it would then spread into every voice position on the
    // channel.
    if (!known(channel) || std::isnan(pitch)) return;
    _channels[static_cast<size_t>(channel)].pitch = std::clamp(pitch, kMinPitch, kMaxPitch);
}

void AudioMixer::setVolume(int channel, float volume) {
    std::lock_guard lock(_mutex);
    if (!known(channel) || std::isnan(volume)) return;
    _channels[static_cast<size_t>(channel)].volume = std::clamp(volume, 0.0f, 1.0f);
}

void AudioMixer::playOneShot(int channel, AudioClipPtr clip) {
    // render relies on these checks: a positive rate makes every step move forward, and one or two
    // channels are the only layouts it reads.
    if (!clip || clip->frames() == 0 || clip->sampleRate <= 0 || (clip->channels != 1 && clip->channels != 2)) return;
    std::lock_guard lock(_mutex);
    if (!known(channel)) return;
    if (_voices.size() >= static_cast<size_t>(kMaxVoices)) _voices.erase(_voices.begin());
    _voices.push_back(Voice{std::move(clip), channel, 0.0});
    ++_oneShotsStarted;
}

void AudioMixer::render(float* out, int frames) {
    if (!out || frames <= 0) return;
    const size_t n = static_cast<size_t>(frames);
    std::fill(out, out + 2 * n, 0.0f);
    std::lock_guard lock(_mutex);
    for (Voice& voice : _voices) {
        const AudioClip& clip = *voice.clip;
        const Channel& channel = _channels[static_cast<size_t>(voice.channel)];
        // A 22050 Hz clip on a 48000 Hz output at pitch 2 moves 0.91875 clip frames per output
        // frame.
        const double step = static_cast<double>(clip.sampleRate) / _outputRate * channel.pitch;
        const size_t clipFrames = clip.frames();
        const float* s = clip.samples.data();
        const float gain = channel.volume;
        double pos = voice.position;
        for (size_t i = 0; i < n; ++i) {
            const size_t at = static_cast<size_t>(pos);
            if (at >= clipFrames) break;
            // At position 2.25 the result is three quarters of frame 2 and one quarter of frame 3.
            const float t = static_cast<float>(pos - static_cast<double>(at));
            const bool last = at + 1 >= clipFrames;  // the sound fades to silence after its last sample
            float left, right;
            if (clip.channels == 1) {
                const float a = s[at], b = last ? 0.0f : s[at + 1];
                left = right = a + (b - a) * t;
            } else {
                const float al = s[2 * at], ar = s[2 * at + 1];
                const float bl = last ? 0.0f : s[2 * at + 2], br = last ? 0.0f : s[2 * at + 3];
                left = al + (bl - al) * t;
                right = ar + (br - ar) * t;
            }
            out[2 * i] += left * gain;
            out[2 * i + 1] += right * gain;
            pos += step;
        }
        voice.position = pos;
    }
    // Done after the loop, as erasing inside it would shift the voices being walked; the order,
    // oldest first, is kept.
    std::erase_if(_voices, [](const Voice& v) { return v.position >= static_cast<double>(v.clip->frames()); });
    for (size_t i = 0; i < 2 * n; ++i) out[i] = limit(out[i]);
    _framesRendered += n;
}

void AudioMixer::renderS16(int16_t* out, int frames) {
    if (!out || frames <= 0) return;
    // The scratch buffer is used outside the lock, so only one thread may call this at a time.
    _scratch.resize(2 * static_cast<size_t>(frames));
    render(_scratch.data(), frames);
    for (size_t i = 0; i < _scratch.size(); ++i)
        out[i] = static_cast<int16_t>(std::lround(std::clamp(_scratch[i], -1.0f, 1.0f) * 32767.0f));
}

int AudioMixer::playingCount() const {
    std::lock_guard lock(_mutex);
    return static_cast<int>(_voices.size());
}

uint64_t AudioMixer::framesRendered() const {
    std::lock_guard lock(_mutex);
    return _framesRendered;
}

}  // namespace engine

namespace engine {

uint64_t AudioMixer::oneShotsStarted() const {
    std::lock_guard lock(_mutex);
    return _oneShotsStarted;
}

}  // namespace engine
