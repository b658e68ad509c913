#pragma once
// The sound output: one SDL2 audio device fed by our mixer. open tries the driver SDL picks
// (SDL_AUDIODRIVER chooses one by name) and, when no device opens there, SDL's dummy driver,
// which runs the same mixing on a timer and plays nothing: so the same code runs on a machine
// without sound, and in CI. sink() is where sounds go: a test's sink when one is set, else
// the mixer while the device is open, else a silent sink that drops everything.
#include <string>

#include "engine/audio/IAudioSink.h"

namespace engine {

class AudioMixer;

class AudioDevice {
public:
    // True when a device (real or dummy) is open; logged either way. Opening twice is harmless.
    static bool open();
    // The same with the device opened on a thread of its own, so the caller's start is not held
    // up by a driver that takes its time (SDL can block a tenth of a second on a machine
    // without sound). SDL's audio subsystem starts on the calling thread, which must be the one
    // that starts SDL's video (SDL's initialisation is not safe from two threads), after it.
    // Until the device is open, sounds go to the silent sink; open() and close() wait for it.
    static void openInBackground();
    static void close();
    static bool isOpen();
    // The SDL driver in use ("pulseaudio", "alsa", "dummy", ...); empty when closed.
    static std::string driverName();
    // The mixer behind the open device; null when closed.
    static AudioMixer* mixer();

    static IAudioSink& sink();
    // Sends every sound to `sink` (null: back to the device); for tests.
    static void setSinkForTests(IAudioSink* sink);
    // Changes whenever sink() may name another sink: channels made on the old one are gone.
    static int sinkGeneration();
};

}  // namespace engine
