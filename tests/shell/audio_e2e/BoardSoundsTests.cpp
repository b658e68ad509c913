// The game's board with its sound feedback, as the executable starts it, on the machine's
// sound output (the dummy driver in CI): a tapped generator's drop and a merge each start a
// sound in the mixer the device is playing.
#include <gtest/gtest.h>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioMixer.h"
#include "shell/audio/GameAudioFeedbackManager.h"
#include "tests/board/e2e/BoardPlayRig.h"

namespace {

using Drevikon::Audio::GameAudioFeedbackManager;
using Blendora::Core::FieldElements::GridPoint;
using Blendora::SimpleDI::DiContainer;
using e2e_tests::BoardPlay;

class BoardSounds : public BoardPlay {};

TEST_F(BoardSounds, ADropAndAMergeEachStartASoundOnTheDevice) {
    // As the executable starts the game: the shell with its sound feedback, on the device.
    withShell = true;
    withSoundDevice = true;
    startGame();
    ASSERT_TRUE(stepUntil([] { return engine::AudioDevice::isOpen(); })) << "no sound device opened";
    engine::AudioMixer* mixer = engine::AudioDevice::mixer();
    ASSERT_NE(mixer, nullptr) << "no sound device opened";
    auto* manager = GameAudioFeedbackManager::Instance();
    ASSERT_NE(manager, nullptr) << "the board scene has no sound feedback";
    ASSERT_TRUE(stepUntil([&] { return manager->IsSubscribed(); })) << "it never found the board's bus";
    const uint64_t atStart = mixer->oneShotsStarted();

    std::optional<std::pair<GridPoint, GridPoint>> pair;
    for (int taps = 0; taps < 30 && !pair; ++taps) {
        const auto generator = chargedGenerator();
        ASSERT_TRUE(generator) << "no generator with a drop ready";
        const auto before = board->FieldElements;
        const uint64_t sounds = mixer->oneShotsStarted();
        tap(*generator);
        settle();
        EXPECT_GT(mixer->oneShotsStarted(), sounds) << "the drop was silent";
        for (const auto& [point, element] : board->FieldElements)
            if (!before.contains(point) && !element->GeneratorParameters())
                if (auto twin = equalTo(point)) pair = std::make_pair(point, *twin);
    }
    ASSERT_TRUE(pair) << "no dropped item found a twin";
    EXPECT_GT(mixer->oneShotsStarted(), atStart);

    const uint64_t beforeMerge = mixer->oneShotsStarted();
    drag(pair->first, pair->second);
    settle();
    ASSERT_TRUE(at(pair->second));
    EXPECT_GT(mixer->oneShotsStarted(), beforeMerge) << "the merge was silent";
    // The device plays the mix on its own thread: every sound ends by itself.
    EXPECT_TRUE(testing_support::stepFramesUntil([&] { return mixer->playingCount() == 0; }, [] {}));
    EXPECT_GT(mixer->framesRendered(), 0u);
}

}  // namespace
