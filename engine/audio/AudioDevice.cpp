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
    // Set by the opener, read after it is joined: the audio subsystem the caller started has no
    // device, and the machine's driver had none (the dummy one from now on).
    bool openerLeftSubsystem = false;
    bool machineHasNoDevice = false;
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

// Opens the device on the driver the audio subsystem runs; false when none opens. Touches
// only SDL's audio state: any thread, once the subsystem is up.
bool openDevice(DeviceState& s, std::string& why) {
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
        return false;
    }
    s.device = device;
    const char* driver = SDL_GetCurrentAudioDriver();
    s.driver = driver ? driver : "";
    s.mixer = std::move(mixer);
    SDL_PauseAudioDevice(s.device, 0);
    return true;
}

// Starts the audio subsystem on the driver SDL picks and opens the device there; false (the
// subsystem shut again) when none opens. Caller's thread: SDL's initialisation (which also
// starts its event queue) is not safe from two threads.
bool openOnCurrentDriver(DeviceState& s, std::string& why) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        why = SDL_GetError();
        return false;
    }
    if (openDevice(s, why)) return true;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
}

void publish(DeviceState& s) {
    Log::info("[AudioDevice] Sound on " + s.driver + " at " + std::to_string(s.mixer->outputRate()) + " Hz.");
    s.ready.store(true, std::memory_order_release);
    // After `ready`: whoever sees the new generation finds the mixer behind sink().
    ++s.generation;
}

void logNoDevice(const std::string& why) { Log::info("[AudioDevice] No sound device (" + why + "); using the dummy driver."); }

// For the rest of the process: a device that was missing at start stays unused.
void keepToTheDummyDriver() { SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE); }

// Opens the device (real, else dummy) and publishes it; caller's thread.
bool openAndPublish(DeviceState& s) {
    std::string why;
    if (!openOnCurrentDriver(s, why)) {
        logNoDevice(why);
        keepToTheDummyDriver();
        if (!openOnCurrentDriver(s, why)) {
            Log::warning("[AudioDevice] Sound is off: " + why);
            return false;
        }
    }
    publish(s);
    return true;
}

// The opener's part, once the caller started the subsystem: the device, else the dummy driver
// in place of the machine's. Only the driver is swapped (SDL_AudioQuit/SDL_AudioInit keep the
// subsystem and the event queue as they are); letting the failed driver go joins its threads,
// which takes SDL a tenth of a second, so it happens here rather than on the caller's thread.
void openBeside(DeviceState& s) {
    std::string why;
    if (openDevice(s, why)) {
        publish(s);
        return;
    }
    logNoDevice(why);
    s.machineHasNoDevice = true;
    SDL_AudioQuit();
    const bool dummyStarted = SDL_AudioInit("dummy") == 0;
    if (!dummyStarted) why = SDL_GetError();
    if (!dummyStarted || !openDevice(s, why)) {
        Log::warning("[AudioDevice] Sound is off: " + why);
        s.openerLeftSubsystem = true;
        return;
    }
    publish(s);
}

// Caller's thread.
void finishOpening(DeviceState& s) {
    if (!s.opener.joinable()) return;
    s.opener.join();
    if (s.machineHasNoDevice) keepToTheDummyDriver();
    if (s.openerLeftSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    s.machineHasNoDevice = false;
    s.openerLeftSubsystem = false;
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
    if (s.opener.joinable() || s.device != 0) return;
    std::string why;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        // No driver starts at all: the dummy one starts at once, here.
        logNoDevice(SDL_GetError());
        keepToTheDummyDriver();
        if (!openOnCurrentDriver(s, why)) {
            Log::warning("[AudioDevice] Sound is off: " + why);
            return;
        }
        publish(s);
        return;
    }
    s.opener = std::thread([&s] { openBeside(s); });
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
