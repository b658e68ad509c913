/*
 * Plays three haptic presets in turn and reads the captured log to check that the desktop version
 * reports a call as a single debug line.
 */
#include <gtest/gtest.h>

#include "engine/audio/Haptics.h"
#include "engine/log/Log.h"

namespace {

using engine::HapticPreset;

TEST(Haptics, OnTheDesktopEachPresetIsOneDebugLineAndNothingElse) {
    struct Case {
        HapticPreset preset;
        const char* line;
    };
    for (const Case c : {Case{HapticPreset::Selection, "[Haptics] selection"}, Case{HapticPreset::Success, "[Haptics] success"},
                         Case{HapticPreset::LightImpact, "[Haptics] light impact"}}) {
        // A new capture for each case, so the count of one covers this play alone.
        engine::LogCapture log;
        engine::Haptics::play(c.preset);
        ASSERT_EQ(log.entries().size(), 1u);
        EXPECT_EQ(log.entries()[0].level, engine::LogLevel::Debug);
        EXPECT_EQ(log.entries()[0].text, c.line);
    }
}

}  // namespace
