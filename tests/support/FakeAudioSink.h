/*
 * Hands out channel numbers that are indexes into a growing table and keeps each channel's latest
 * pitch and volume there. Playing copies those settings into a list of shots, so later changes to
 * the channel leave earlier shots as they were. Calls with an unknown channel number are ignored.
 */
#pragma once
// An audio sink that plays nothing and remembers every one-shot: which channel, which clip,
// and the channel's pitch and volume at that moment. Install it with Install(); it puts the
// device's sink back when it is destroyed.
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/IAudioSink.h"

namespace testing_support {

class FakeAudioSink final : public engine::IAudioSink {
public:
    struct Shot {
        int channel = -1;
        engine::AudioClipPtr clip;
        float pitch = 0;
        float volume = 0;
    };
    struct ChannelState {
        bool live = true;
        float pitch = 1;
        float volume = 1;
    };

    ~FakeAudioSink() override {
        // A sink that was never installed must not remove one that somebody else put in place.
        if (_installed) engine::AudioDevice::setSinkForTests(nullptr);
    }
    void Install() {
        engine::AudioDevice::setSinkForTests(this);
        _installed = true;
    }

    int createChannel() override {
        channels.push_back({});
        return static_cast<int>(channels.size() - 1);
    }
    void releaseChannel(int channel) override {
        // Marked and not erased: erasing would shift the numbers of the channels after it.
        if (valid(channel)) channels[static_cast<size_t>(channel)].live = false;
    }
    void setPitch(int channel, float pitch) override {
        if (valid(channel)) channels[static_cast<size_t>(channel)].pitch = pitch;
    }
    void setVolume(int channel, float volume) override {
        if (valid(channel)) channels[static_cast<size_t>(channel)].volume = volume;
    }
    void playOneShot(int channel, engine::AudioClipPtr clip) override {
        if (!valid(channel)) return;
        const auto& c = channels[static_cast<size_t>(channel)];
        shots.push_back({channel, std::move(clip), c.pitch, c.volume});
    }

    std::vector<int> ChannelsUsed() const {
        std::vector<int> out;
        for (const auto& s : shots) out.push_back(s.channel);
        return out;
    }
    std::vector<std::string> ClipNames() const {
        std::vector<std::string> out;
        // A shot without a clip still gets an entry, so the positions match those of
        // ChannelsUsed().
        for (const auto& s : shots) out.push_back(s.clip ? s.clip->name : "");
        return out;
    }

    std::vector<ChannelState> channels;
    std::vector<Shot> shots;

private:
    // The sign is tested before the cast, which would turn -1 into a huge index.
    bool valid(int channel) const { return channel >= 0 && static_cast<size_t>(channel) < channels.size(); }
    bool _installed = false;
};

}  // namespace testing_support
