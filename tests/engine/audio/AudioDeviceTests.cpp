// The real SDL output. CI has no sound card: the tests run on whatever driver SDL_AUDIODRIVER
// names (the test command sets "dummy"), or on the dummy fallback when no device opens.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <memory>
#include <thread>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "tests/support/FakeAudioSink.h"
#include "tests/support/Globals.h"

namespace {

using engine::AudioDevice;

class AudioDeviceTest : public ::testing::Test {
protected:
    void TearDown() override {
        testing_support::resetGlobals();
        AudioDevice::close();
        // A device found missing keeps the process on the dummy driver; the next test chooses afresh.
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    }
};

bool waitFor(const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

TEST_F(AudioDeviceTest, OpensAndMixesOnTheDevicesOwnThread) {
    ASSERT_TRUE(AudioDevice::open());
    EXPECT_TRUE(AudioDevice::open());  // twice is harmless
    EXPECT_TRUE(AudioDevice::isOpen());
    EXPECT_FALSE(AudioDevice::driverName().empty());
    auto* mixer = AudioDevice::mixer();
    ASSERT_NE(mixer, nullptr);
    EXPECT_EQ(&AudioDevice::sink(), mixer);

    auto clip = std::make_shared<engine::AudioClip>();
    clip->sampleRate = 22050;
    clip->channels = 1;
    clip->samples.assign(2205, 0.5f);  // 0.1 s
    auto& source = engine::GameObject::create("Speaker").add<engine::AudioSource>();
    source.setPitch(1.5f);
    source.playOneShot(clip);
    EXPECT_EQ(mixer->playingCount(), 1);
    // The device pulls the mix in real time; the sound ends by itself.
    EXPECT_TRUE(waitFor([&] { return mixer->playingCount() == 0; })) << "the device never played the sound";
    EXPECT_GT(mixer->framesRendered(), 0u);
}

// Opening beside the start: until the device is up, sounds go nowhere (never to a mixer that
// is not there yet); once it is up, the sink is the mixer and the generation says so.
TEST_F(AudioDeviceTest, OpenedInTheBackgroundItComesUpAndTheSinkFollows) {
    const int before = AudioDevice::sinkGeneration();
    AudioDevice::openInBackground();
    AudioDevice::openInBackground();  // a second call while opening does nothing
    if (!AudioDevice::isOpen()) {
        EXPECT_EQ(AudioDevice::mixer(), nullptr);
    }
    ASSERT_TRUE(waitFor([] { return AudioDevice::isOpen(); })) << "the device never opened";
    ASSERT_NE(AudioDevice::mixer(), nullptr);
    EXPECT_EQ(&AudioDevice::sink(), AudioDevice::mixer());
    EXPECT_NE(AudioDevice::sinkGeneration(), before);
    EXPECT_TRUE(AudioDevice::open());  // already open: harmless
    AudioDevice::close();
    EXPECT_FALSE(AudioDevice::isOpen());
    EXPECT_EQ(AudioDevice::mixer(), nullptr);
}

TEST_F(AudioDeviceTest, ClosingWhileItStillOpensWaitsForItAndLeavesItClosed) {
    AudioDevice::openInBackground();
    AudioDevice::close();
    EXPECT_FALSE(AudioDevice::isOpen());
    EXPECT_EQ(AudioDevice::mixer(), nullptr);
    EXPECT_TRUE(AudioDevice::open());
}

TEST_F(AudioDeviceTest, FallsBackToTheDummyDriverWhenTheChosenOneHasNoDevice) {
    // A driver SDL knows that never has a device here: the disk writer is told no file.
    setenv("SDL_AUDIODRIVER", "nosuchdriver", 1);
    engine::LogCapture log;
    const bool opened = AudioDevice::open();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(opened);
    EXPECT_EQ(AudioDevice::driverName(), "dummy");
    EXPECT_TRUE(log.contains(engine::LogLevel::Info, "[AudioDevice] No sound device"));
}

// A driver that starts but has no device (the disk writer with a folder that is not there):
// the opening thread swaps in the dummy driver by itself, and a later open keeps to it.
TEST_F(AudioDeviceTest, OpenedInTheBackgroundOnADriverWithoutADeviceItFallsBackToTheDummyOne) {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/nonexistent-folder/pellucine-sound.raw", 1);
    engine::LogCapture log;
    AudioDevice::openInBackground();
    // SDL's audio subsystem (and its event queue) started on this thread, not beside it.
    EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    const bool opened = waitFor([] { return AudioDevice::isOpen(); });
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    unsetenv("SDL_DISKAUDIOFILE");
    ASSERT_TRUE(opened) << "the device never opened";
    EXPECT_EQ(AudioDevice::driverName(), "dummy");
    EXPECT_TRUE(log.contains(engine::LogLevel::Info, "[AudioDevice] No sound device"));
    EXPECT_EQ(&AudioDevice::sink(), AudioDevice::mixer());
    AudioDevice::close();
    EXPECT_FALSE(AudioDevice::isOpen());
    EXPECT_TRUE(AudioDevice::open());
    EXPECT_EQ(AudioDevice::driverName(), "dummy");
}

TEST_F(AudioDeviceTest, ASourceMovesToANewSinkAndSinksWithoutADeviceDropSounds) {
    auto& source = engine::GameObject::create("Speaker").add<engine::AudioSource>();
    source.setVolume(0.25f);
    source.playOneShot(nullptr);
    auto clip = std::make_shared<engine::AudioClip>();
    clip->sampleRate = 22050;
    clip->channels = 1;
    clip->samples.assign(10, 0.5f);
    source.playOneShot(clip);  // no device: the silent sink takes it

    testing_support::FakeAudioSink fake;
    fake.Install();
    source.setPitch(1.2f);
    source.playOneShot(clip);
    ASSERT_EQ(fake.shots.size(), 1u);
    EXPECT_FLOAT_EQ(fake.shots[0].pitch, 1.2f);
    EXPECT_FLOAT_EQ(fake.shots[0].volume, 0.25f);  // carried over to the new channel
    source.gameObject().destroyImmediate();
    ASSERT_EQ(fake.channels.size(), 1u);
    EXPECT_FALSE(fake.channels[0].live);
}

}  // namespace
