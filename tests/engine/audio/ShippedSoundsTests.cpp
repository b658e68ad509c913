// The sounds the game ships (made by tools/audio/generate_sounds.py): each loads, is short,
// small and leaves headroom.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/audio/AudioClipLoader.h"
#include "engine/log/Log.h"
#include "engine/resources/Resources.h"

namespace {

TEST(ShippedSounds, EachLoadsShortSmallAndBelowFullScale) {
    // Comes first because the loader and resolve look names up under this root.
    engine::Resources::setRoot(PELLUCINE_RESOURCES_DIR);
    for (const char* name : {"click", "tab", "coin", "order", "drop", "busy", "unlock", "merge"}) {
        const std::string path = std::string("Audio/") + name;
        const auto clip = engine::AudioClipLoader::load(path);
        // An assert, not an expect, since the lines below dereference the clip.
        ASSERT_TRUE(clip) << path;
        EXPECT_EQ(clip->name, path);
        EXPECT_EQ(clip->channels, 1) << path;
        EXPECT_GT(clip->seconds(), 0.03) << path;
        EXPECT_LT(clip->seconds(), 1.0) << path;
        // The sound's name carries no extension, so the file behind it is looked up again with
        // .wav to measure its size on disk.
        const auto file = engine::Resources::resolve(path, {".wav"});
        ASSERT_TRUE(file);
        EXPECT_LT(std::filesystem::file_size(*file), 48u * 1024) << path;
        // The peak is taken over absolute values, so a deep negative swing counts as much as a
        // positive one. It must land between 0.5 and 0.8: loud enough to hear, with room left for
        // mixing.
        float peak = 0;
        for (float v : clip->samples) peak = std::max(peak, std::fabs(v));
        EXPECT_GT(peak, 0.5f) << path;
        EXPECT_LT(peak, 0.8f) << path;
        // Starts and ends quietly: no click at either end.
        EXPECT_LT(std::fabs(clip->samples.front()), 0.05f) << path;
        EXPECT_LT(std::fabs(clip->samples.back()), 0.05f) << path;
    }
}

TEST(ShippedSounds, AMissingOrBrokenSoundIsALoggedWarningAndNoClip) {
    engine::Resources::setRoot(PELLUCINE_RESOURCES_DIR);
    // Must exist before the loads below, or their warnings would not be captured.
    engine::LogCapture log;
    EXPECT_EQ(engine::AudioClipLoader::load("Audio/no_such_sound"), nullptr);
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "[AudioClipLoader] No sound at Audio/no_such_sound"));
    // A JSON config is not a WAV file.
    EXPECT_EQ(engine::AudioClipLoader::load("Configs/ConfigsContainer.json"), nullptr);
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "is not a usable WAV file: not a RIFF/WAVE file"));
    // A path that climbs out of the resource root gives no clip.
    EXPECT_EQ(engine::AudioClipLoader::load("../outside"), nullptr);
}

}  // namespace
