#include "engine/audio/AudioDevice.h"

#include <SDL.h>

#include <atomic>
#include <memory>
#include <thread>

#include "engine/audio/AudioMixer.h"
#include "engine/log/Log.h"

namespace engine {
namespace {

class SilentSink final : public IAudioSink {
public:
    int createChannel() override { return _next++; }
    void releaseChannel(int) override {}
    void setPitch(int, float) override {}
    void setVolume(int, float) override {}
    void playOneShot(int, AudioClipPtr) override {}

private:
    int _next = 0;
};

struct DeviceState {
    // At exit the device's thread must stop before the mixer it reads from goes.
    ~DeviceState() {
        if (opener.joinable()) opener.join();
        if (device != 0) SDL_CloseAudioDevice(device);
    }
    // Written by whoever opens (this thread or the opener), read by others only once `ready`.
    SDL_AudioDeviceID device = 0;
    std::unique_ptr<AudioMixer> mixer;
    std::string driver;
    std::atomic<bool> ready{false};
    std::thread opener;
    IAudioSink* testSink = nullptr;
    std::atomic<int> generation{0};
    SilentSink silent;
};

DeviceState& state() {
    static DeviceState s;
    return s;
}

void fill(void* user, Uint8* stream, int bytes) {
    static_cast<AudioMixer*>(user)->renderS16(reinterpret_cast<int16_t*>(stream), bytes / 4);
}

// Opens the device on whichever driver SDL_InitSubSystem chose; false (audio subsystem shut
// again) when none opens.
bool openOnCurrentDriver(DeviceState& s, std::string& why) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        why = SDL_GetError();
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = 48000;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 512;
    want.callback = fill;
    auto mixer = std::make_unique<AudioMixer>(want.freq);
    want.userdata = mixer.get();
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts our 48 kHz 16-bit stereo to whatever the device wants.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    s.device = device;
    const char* driver = SDL_GetCurrentAudioDriver();
    s.driver = driver ? driver : "";
    s.mixer = std::move(mixer);
    SDL_PauseAudioDevice(s.device, 0);
    return true;
}

// Opens the device (real, else dummy) and publishes it; on any thread.
bool openAndPublish(DeviceState& s) {
    std::string why;
    if (!openOnCurrentDriver(s, why)) {
        Log::info("[AudioDevice] No sound device (" + why + "); using the dummy driver.");
        // For the rest of the process: a device that was missing at start stays unused.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        if (!openOnCurrentDriver(s, why)) {
            Log::warning("[AudioDevice] Sound is off: " + why);
            return false;
        }
    }
    Log::info("[AudioDevice] Sound on " + s.driver + " at " + std::to_string(s.mixer->outputRate()) + " Hz.");
    s.ready.store(true, std::memory_order_release);
    // After `ready`: whoever sees the new generation finds the mixer behind sink().
    ++s.generation;
    return true;
}

void finishOpening(DeviceState& s) {
    if (s.opener.joinable()) s.opener.join();
}

}  // namespace

bool AudioDevice::open() {
    auto& s = state();
    finishOpening(s);
    if (s.device != 0) return true;
    return openAndPublish(s);
}

void AudioDevice::openInBackground() {
    auto& s = state();
    if (s.device != 0 || s.opener.joinable()) return;
    s.opener = std::thread([&s] { openAndPublish(s); });
}

void AudioDevice::close() {
    auto& s = state();
    finishOpening(s);
    if (s.device == 0) return;
    s.ready.store(false, std::memory_order_release);
    SDL_CloseAudioDevice(s.device);  // waits for a callback under way
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    s.device = 0;
    s.mixer.reset();
    s.driver.clear();
    ++s.generation;
}

bool AudioDevice::isOpen() { return state().ready.load(std::memory_order_acquire); }

std::string AudioDevice::driverName() { return isOpen() ? state().driver : std::string(); }

AudioMixer* AudioDevice::mixer() { return isOpen() ? state().mixer.get() : nullptr; }

IAudioSink& AudioDevice::sink() {
    auto& s = state();
    if (s.testSink) return *s.testSink;
    if (isOpen() && s.mixer) return *s.mixer;
    return s.silent;
}

void AudioDevice::setSinkForTests(IAudioSink* sink) {
    auto& s = state();
    s.testSink = sink;
    ++s.generation;
}

int AudioDevice::sinkGeneration() { return state().generation; }

}  // namespace engine
