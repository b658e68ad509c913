/*
 * Checks which sound, pitch, volume, channel and haptic pulse the game's audio feedback manager
 * produces, using a fake sink that records the shots and a log capture in which pulses appear as
 * debug lines. Sounds are triggered either by calling the manager's Play methods or by firing
 * messages on the board's bus. The manager subscribes to that bus only once it is registered and a
 * frame has run, so the message tests make the manager, start the board and step before they fire.
 * Further tests cover disabling, a second copy, destruction, the reading of tiers from asset names
 * and the shipped settings.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board/messages/BoardMessages.h"
#include "core/config/elements/ElementConfig.h"
#include "core/di/DiContainer.h"
#include "core/field/ConfigParameters.h"
#include "core/field/FieldElement.h"
#include "core/messages/MessageBus.h"
#include "engine/log/Log.h"
#include "engine/random/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "shell/audio/GameAudioFeedbackManager.h"
#include "shell/feedback/ButtonClickSound.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/FakeAudioSink.h"

namespace {

using Blendora::Core::Messages::IMessageBus;
using Blendora::SimpleDI::DiContainer;
using Drevikon::Audio::GameAudioFeedbackManager;
namespace Messages = Blendora::Game::Messages;
namespace FieldElements = Blendora::Core::FieldElements;

// Builds a short mono clip in memory, so no sound files are needed. The tests tell clips apart by
// name; the samples are the same in each.
engine::AudioClipPtr clip(const std::string& name) {
    auto c = std::make_shared<engine::AudioClip>();
    c->name = name;
    c->sampleRate = 22050;
    c->channels = 1;
    c->samples.assign(100, 0.1f);
    return c;
}

// Gives each clip field a different name, so the names recorded by the sink show exactly which
// field a sound came from.
GameAudioFeedbackManager::Settings allClips() {
    GameAudioFeedbackManager::Settings s;
    s.MergePopClip = clip("merge");
    s.GeneratorDropClip = clip("drop");
    s.GeneratorBusyClip = clip("busy");
    s.UnlockCellClip = clip("unlock");
    s.ButtonClickClip = clip("click");
    s.CoinEarnedClip = clip("coin");
    s.OrderFulfilledClip = clip("order");
    s.HighTierMergeClip = clip("high");
    s.TabSwitchClip = clip("tab");
    return s;
}

// Builds the whole chain through which a tier is read: element, config parameters, config, asset
// name. The tests below also break this chain at different links.
FieldElements::FieldElementPtr elementNamed(const std::string& assetName) {
    auto config = std::make_shared<Blendora::Core::Configs::Elements::ElementConfig>("kind");
    config->AssetName = assetName;
    auto element = std::make_shared<FieldElements::FieldElement>();
    element->SetConfigParameters(std::make_shared<FieldElements::ConfigParameters>(config, nullptr));
    return element;
}

class AudioFeedback : public testing_support::EngineFixture {
protected:
    // The seed is fixed so that the random pitches are the same on each run; the checks that 200
    // draws come close to both ends of a range depend on it.
    void SetUp() override {
        EngineFixture::SetUp();
        sink.Install();
        engine::Random::seedForTests(19);
    }
    // Puts the manager on a new object of its own. The reference is valid only until that object
    // is destroyed, and a second manager made while one is alive removes itself, so tests that
    // need another destroy the first.
    GameAudioFeedbackManager& make(GameAudioFeedbackManager::Settings settings = allClips()) {
        return engine::GameObject::create("Audio").add<GameAudioFeedbackManager>(std::move(settings));
    }
    // The bus is registered as a singleton, so the manager and the test get the same one. Calling
    // this late is how tests play the time before the board exists.
    IMessageBus& startBoard() {
        Messages::RegisterBoardMessages();
        DiContainer::Register<IMessageBus, Blendora::Core::Messages::MessageBus>().AsSingleton();
        DiContainer::PostProcess();
        return *DiContainer::Get<IMessageBus>();
    }
    size_t pulses(engine::LogCapture& log, const std::string& preset) {
        size_t n = 0;
        // The comparison gives 0 or 1, and it is against the whole line, so a preset whose name
        // only starts the same way is not counted.
        for (const auto& line : log.lines(engine::LogLevel::Debug)) n += line == "[Haptics] " + preset;
        return n;
    }

    testing_support::FakeAudioSink sink;
};

TEST_F(AudioFeedback, FiveSoundsInARowRotateThroughTheFourChannels) {
    auto& manager = make();
    EXPECT_EQ(manager.ChannelCount(), 4);
    for (int i = 0; i < 5; ++i) manager.PlayButtonClick();
    // The fifth sound returns to channel 0, so the channels are taken in turn and the oldest sound
    // is the one replaced.
    EXPECT_EQ(sink.ChannelsUsed(), (std::vector<int>{0, 1, 2, 3, 0}));
}

TEST_F(AudioFeedback, VolumeIsTheMasterTimesTheMultiplierClampedToOne) {
    struct Case {
        float master;
        void (GameAudioFeedbackManager::*play)();
        float volume;
    };
    // The expected volumes imply multipliers of 0.85 for the click, 0.75 for the tab switch and 1
    // for the coin and order sounds: 0.9 * 0.85 = 0.765. With a master of 1.5 the click would
    // reach 1.275 and is held at 1; a master of -1 is held at 0.
    const std::vector<Case> cases = {
        {0.9f, &GameAudioFeedbackManager::PlayButtonClick, 0.765f},
        {0.9f, &GameAudioFeedbackManager::PlayTabSwitch, 0.675f},
        {0.9f, &GameAudioFeedbackManager::PlayCoinEarned, 0.9f},
        {0.9f, &GameAudioFeedbackManager::PlayOrderFulfilled, 0.9f},
        {1.5f, &GameAudioFeedbackManager::PlayCoinEarned, 1.0f},
        {1.5f, &GameAudioFeedbackManager::PlayButtonClick, 1.0f},
        {0.0f, &GameAudioFeedbackManager::PlayCoinEarned, 0.0f},
        {-1.0f, &GameAudioFeedbackManager::PlayCoinEarned, 0.0f},
    };
    for (const auto& c : cases) {
        auto settings = allClips();
        settings.MasterSfxVolume = c.master;
        auto& manager = make(settings);
        sink.shots.clear();
        (manager.*c.play)();
        // Holds for the silent cases too: a volume of 0 still plays one shot.
        ASSERT_EQ(sink.shots.size(), 1u);
        EXPECT_NEAR(sink.shots[0].volume, c.volume, 1e-6) << "master " << c.master << " clip " << sink.ClipNames()[0];
        // The next round needs a manager with a new master volume, and it would remove itself if
        // this one were still alive.
        manager.gameObject().destroyImmediate();
    }
}

TEST_F(AudioFeedback, EachButtonSoundHasItsClipPitchRangeAndPulse) {
    struct Case {
        void (GameAudioFeedbackManager::*play)();
        const char* clip;
        float low, high;
        const char* pulse;  // null: none
    };
    const std::vector<Case> cases = {
        {&GameAudioFeedbackManager::PlayButtonClick, "click", 0.98f, 1.02f, nullptr},
        {&GameAudioFeedbackManager::PlayTabSwitch, "tab", 0.98f, 1.02f, "selection"},
        {&GameAudioFeedbackManager::PlayCoinEarned, "coin", 0.96f, 1.04f, nullptr},
        {&GameAudioFeedbackManager::PlayOrderFulfilled, "order", 0.98f, 1.03f, "success"},
    };
    auto& manager = make();
    for (const auto& c : cases) {
        sink.shots.clear();
        engine::LogCapture log;
        for (int i = 0; i < 200; ++i) (manager.*c.play)();
        // Both start outside any expected pitch, so the first shot replaces them.
        float low = 9, high = 0;
        for (const auto& shot : sink.shots) {
            EXPECT_EQ(shot.clip->name, c.clip);
            low = std::min(low, shot.pitch);
            high = std::max(high, shot.pitch);
        }
        EXPECT_GE(low, c.low) << c.clip;
        EXPECT_LE(high, c.high) << c.clip;
        // Staying inside the range is not enough, as a constant pitch would do that. For the click
        // the lowest draw must lie from 0.98 to below 0.99 and the highest from above 1.01 to
        // 1.02.
        EXPECT_LT(low, c.low + 0.01f) << c.clip << ": the draws span the range";
        EXPECT_GT(high, c.high - 0.01f) << c.clip;
        // Counts all debug lines, so a sound without a pulse must log nothing at that level, and
        // one with a pulse must log exactly one line per play.
        EXPECT_EQ(log.count(engine::LogLevel::Debug), c.pulse ? 200u : 0u) << c.clip;
        if (c.pulse) {
            EXPECT_EQ(pulses(log, c.pulse), 200u) << c.clip;
        }
    }
}

TEST_F(AudioFeedback, UnsetClipsFallBackOrAreSkippedAndThePulseStillComes) {
    auto settings = allClips();
    settings.TabSwitchClip = nullptr;
    settings.OrderFulfilledClip = nullptr;
    auto& manager = make(settings);
    engine::LogCapture log;
    manager.PlayTabSwitch();
    manager.PlayOrderFulfilled();
    // A missing tab clip falls back to the click, and a missing order clip to the coin.
    EXPECT_EQ(sink.ClipNames(), (std::vector<std::string>{"click", "coin"}));
    EXPECT_NEAR(sink.shots[0].volume, 0.675f, 1e-6);  // the tab's multiplier, not the click's
    manager.gameObject().destroyImmediate();

    sink.shots.clear();
    // With no clips at all the fallbacks are empty too, so nothing reaches the sink. The log
    // capture spans both managers, which is why each pulse is counted twice below.
    auto& silent = make(GameAudioFeedbackManager::Settings{});
    silent.PlayTabSwitch();
    silent.PlayOrderFulfilled();
    silent.PlayButtonClick();
    silent.PlayCoinEarned();
    EXPECT_TRUE(sink.shots.empty());
    EXPECT_EQ(pulses(log, "selection"), 2u);
    EXPECT_EQ(pulses(log, "success"), 2u);
}

TEST_F(AudioFeedback, TierComesFromTheAssetName) {
    struct Case {
        const char* name;
        int tier;
    };
    // The cases show that only the first two parts between underscores count, and only a part of
    // exactly two characters that reads wholly as a number: "Flour_Sack_07" and "7_Apple" give 1,
    // "A_07_B" gives 7. The result is kept from 1 to 10, so "99_Big" gives 10 and "00_Dust" gives
    // 1.
    for (const Case c : {Case{"03_Flour_Sack", 3}, Case{"Flour_03", 3}, Case{"Flour_Sack_07", 1}, Case{"A_07_B", 7},
                         Case{"07", 7}, Case{"Flour", 1}, Case{"", 1}, Case{"7", 1}, Case{"7_Apple", 1}, Case{"Pebble_3", 1},
                         Case{"Pebble_", 1}, Case{"99_Big", 10}, Case{"12_Crown", 10}, Case{"00_Dust", 1},
                         Case{"Gem_-4", 1}, Case{"Gem_+5", 5}, Case{"Gem_ 4", 4}, Case{"Gem_4x", 1}, Case{"10_Top", 10}}) {
        EXPECT_EQ(GameAudioFeedbackManager::TierFromAssetName(c.name), c.tier) << '"' << c.name << '"';
        EXPECT_EQ(GameAudioFeedbackManager::ExtractElementTier(elementNamed(c.name)), c.tier) << '"' << c.name << '"';
    }
    // A null element, one without config parameters and one whose config is null all count as tier
    // 1.
    EXPECT_EQ(GameAudioFeedbackManager::ExtractElementTier(nullptr), 1);
    EXPECT_EQ(GameAudioFeedbackManager::ExtractElementTier(std::make_shared<FieldElements::FieldElement>()), 1);
    auto noConfig = std::make_shared<FieldElements::FieldElement>();
    noConfig->SetConfigParameters(std::make_shared<FieldElements::ConfigParameters>(nullptr, nullptr));
    EXPECT_EQ(GameAudioFeedbackManager::ExtractElementTier(noConfig), 1);
}

TEST_F(AudioFeedback, MergesRiseInPitchByTierAndHighTiersAddALayerAndAPulse) {
    auto& manager = make();
    auto& bus = startBoard();
    step();
    ASSERT_TRUE(manager.IsSubscribed());
    struct Case {
        int tier;
        bool layer;
        bool pulse;
    };
    // The two effects start at different tiers: the pulse at 6 and the extra layer at 7. Tier 6 is
    // therefore the one case with a pulse and no layer.
    for (const Case c : {Case{1, false, false}, Case{2, false, false}, Case{5, false, false}, Case{6, false, true},
                         Case{7, true, true}, Case{9, true, true}, Case{10, true, true}}) {
        sink.shots.clear();
        engine::LogCapture log;
        // Each tier raises the pitch by 0.05: tier 6 gives 0.95 + 0.30 = 1.25, and the played
        // pitch may vary by 0.02 around it.
        const float centre = 0.95f + 0.05f * static_cast<float>(c.tier);
        EXPECT_FLOAT_EQ(GameAudioFeedbackManager::MergePitchCentre(c.tier), centre);
        char name[16];
        // The zero padding matters, because a single digit such as "7_Item" would be read as tier
        // 1.
        std::snprintf(name, sizeof name, "%02d_Item", c.tier);
        bus.Fire(Messages::MergeElementsMessage{{}, {}, elementNamed(name)});
        ASSERT_EQ(sink.shots.size(), c.layer ? 2u : 1u) << "tier " << c.tier;
        EXPECT_EQ(sink.shots[0].clip->name, "merge");
        EXPECT_GE(sink.shots[0].pitch, centre - 0.02f - 1e-6f) << "tier " << c.tier;
        EXPECT_LE(sink.shots[0].pitch, centre + 0.02f + 1e-6f) << "tier " << c.tier;
        EXPECT_NEAR(sink.shots[0].volume, 0.9f, 1e-6);
        if (c.layer) {
            EXPECT_EQ(sink.shots[1].clip->name, "high");
            EXPECT_FLOAT_EQ(sink.shots[1].pitch, 1.05f);
            EXPECT_NEAR(sink.shots[1].volume, 0.765f, 1e-6);
            // On a shared channel the layer would replace the merge sound instead of ringing with
            // it.
            EXPECT_NE(sink.shots[1].channel, sink.shots[0].channel) << "both ring together";
        }
        EXPECT_EQ(pulses(log, "light impact"), c.pulse ? 1u : 0u) << "tier " << c.tier;
    }
    // The tier-1 ends: 1.0 and 1.45.
    EXPECT_FLOAT_EQ(GameAudioFeedbackManager::MergePitchCentre(1), 1.0f);
    EXPECT_FLOAT_EQ(GameAudioFeedbackManager::MergePitchCentre(10), 1.45f);
}

TEST_F(AudioFeedback, AHighTierMergeWithoutItsLayerClipStillPulsesAndAMessageWithoutAnElementIsTierOne) {
    auto settings = allClips();
    settings.HighTierMergeClip = nullptr;
    make(settings);
    auto& bus = startBoard();
    step();
    engine::LogCapture log;
    bus.Fire(Messages::MergeElementsMessage{{}, {}, elementNamed("07_Crown")});
    EXPECT_EQ(sink.ClipNames(), (std::vector<std::string>{"merge"}));
    EXPECT_EQ(pulses(log, "light impact"), 1u);
    sink.shots.clear();
    // The message carries no element, so the pitch must fall in the range of tier 1, from 0.98 to
    // 1.02.
    bus.Fire(Messages::MergeElementsMessage{});
    ASSERT_EQ(sink.shots.size(), 1u);
    EXPECT_GE(sink.shots[0].pitch, 0.98f - 1e-6f);
    EXPECT_LE(sink.shots[0].pitch, 1.02f + 1e-6f);
}

TEST_F(AudioFeedback, TheOtherBoardMessagesEachPlayTheirSound) {
    make();
    auto& bus = startBoard();
    step();
    bus.Fire(Messages::CreateElementMessage{});
    bus.Fire(Messages::GeneratorBusyMessage{});
    bus.Fire(Messages::UnlockElementMessage{});
    bus.Fire(Messages::CellUnlockedMessage{});
    // Unlocking an element and unlocking a cell share one clip; only the pitch, 1.05 against 1.0,
    // tells them apart.
    ASSERT_EQ(sink.ClipNames(), (std::vector<std::string>{"drop", "busy", "unlock", "unlock"}));
    EXPECT_GE(sink.shots[0].pitch, 0.98f);
    EXPECT_LE(sink.shots[0].pitch, 1.04f);
    EXPECT_NEAR(sink.shots[0].volume, 0.765f, 1e-6);
    EXPECT_FLOAT_EQ(sink.shots[1].pitch, 1.0f);
    EXPECT_NEAR(sink.shots[1].volume, 0.81f, 1e-6);
    EXPECT_FLOAT_EQ(sink.shots[2].pitch, 1.05f);
    EXPECT_NEAR(sink.shots[2].volume, 0.9f, 1e-6);
    EXPECT_FLOAT_EQ(sink.shots[3].pitch, 1.0f);
    EXPECT_EQ(sink.ChannelsUsed(), (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(AudioFeedback, WaitsForTheBoardsBusOneFrameAtATimeAndSubscribesOnce) {
    // Started before the manager exists, so that the line logged on connecting cannot be missed.
    engine::LogCapture log;
    auto& manager = make();
    step(5);
    EXPECT_FALSE(manager.IsSubscribed());
    auto& bus = startBoard();
    step();
    EXPECT_TRUE(manager.IsSubscribed());
    EXPECT_TRUE(log.contains(engine::LogLevel::Info,
                             "[GameAudioFeedbackManager] IMessageBus conectado exitosamente y eventos registrados."));
    // Further frames give the manager the chance to subscribe again; a second set of listeners
    // would make the single message below play twice.
    step(3);
    bus.Fire(Messages::CellUnlockedMessage{});
    EXPECT_EQ(sink.shots.size(), 1u);
}

TEST_F(AudioFeedback, DisablingRemovesTheListenersAndEnablingAddsThemOnceAgain) {
    auto& manager = make();
    auto& bus = startBoard();
    step();
    manager.setEnabled(false);
    EXPECT_FALSE(manager.IsSubscribed());
    bus.Fire(Messages::MergeElementsMessage{});
    EXPECT_TRUE(sink.shots.empty());
    manager.setEnabled(true);
    step();
    EXPECT_TRUE(manager.IsSubscribed());
    // Switched off and on with no frame between, so an old wait for the bus and a new one could
    // overlap. The single shot at the end shows that only one set of listeners was added.
    manager.setEnabled(false);
    manager.setEnabled(true);
    step(2);
    bus.Fire(Messages::MergeElementsMessage{});
    EXPECT_EQ(sink.shots.size(), 1u) << "one copy of each listener";
}

TEST_F(AudioFeedback, AManagerDisabledWhileWaitingForTheBusStaysSilentUntilEnabled) {
    auto& manager = make();
    step(2);
    // The bus appears only after this, so the wait must stop with the manager. Enabling it later
    // starts the wait again, and one frame is then enough to subscribe.
    manager.setEnabled(false);
    auto& bus = startBoard();
    step(3);
    EXPECT_FALSE(manager.IsSubscribed());
    bus.Fire(Messages::MergeElementsMessage{});
    EXPECT_TRUE(sink.shots.empty());
    manager.setEnabled(true);
    step();
    EXPECT_TRUE(manager.IsSubscribed());
    bus.Fire(Messages::MergeElementsMessage{});
    EXPECT_EQ(sink.shots.size(), 1u);
}

TEST_F(AudioFeedback, ASecondManagerDestroysItselfAndTheFirstKeepsListening) {
    auto& first = make();
    auto& bus = startBoard();
    step();
    auto& secondObject = engine::GameObject::create("Audio 2");
    // The handle is taken because the object is expected to be destroyed; locking it then gives
    // null, whereas the plain reference could no longer be used.
    auto handle = secondObject.handle();
    secondObject.add<GameAudioFeedbackManager>(allClips());
    step();
    EXPECT_FALSE(handle.lock()) << "the second copy's object is gone";
    EXPECT_EQ(GameAudioFeedbackManager::Instance(), &first);
    bus.Fire(Messages::CellUnlockedMessage{});
    EXPECT_EQ(sink.shots.size(), 1u);
    first.gameObject().destroyImmediate();
    EXPECT_EQ(GameAudioFeedbackManager::Instance(), nullptr);
    // The bus outlives the manager, so the count staying at 1 shows that the destroyed manager
    // took its listeners off.
    bus.Fire(Messages::CellUnlockedMessage{});
    EXPECT_EQ(sink.shots.size(), 1u);
}

TEST_F(AudioFeedback, TheShellsButtonsAndTabsSoundThroughTheManagerOnlyWhileItLives) {
    // With no manager to bind it, playing the click does nothing, so buttons may call it at any
    // time.
    Drevikon::UI::ButtonClickSound::Play();
    EXPECT_TRUE(sink.shots.empty());
    auto& manager = make();
    EXPECT_TRUE(Drevikon::UI::ButtonClickSound::IsBound());
    Drevikon::UI::ButtonClickSound::Play();
    Drevikon::UI::TabSwitchSound::Play();
    EXPECT_EQ(sink.ClipNames(), (std::vector<std::string>{"click", "tab"}));
    manager.gameObject().destroyImmediate();
    EXPECT_FALSE(Drevikon::UI::ButtonClickSound::IsBound());
    EXPECT_FALSE(Drevikon::UI::TabSwitchSound::IsBound());
    Drevikon::UI::ButtonClickSound::Play();
    Drevikon::UI::TabSwitchSound::Play();
    EXPECT_EQ(sink.shots.size(), 2u);
}

TEST_F(AudioFeedback, TheShippedClipsAreAllFoundExceptTheHighTierLayer) {
    engine::LogCapture log;
    const auto s = GameAudioFeedbackManager::ShippedSettings();
    // The high-tier clip is absent from the shipped settings, as checked below, yet leaving it
    // unset must not log a warning either.
    EXPECT_EQ(log.count(engine::LogLevel::Warning), 0u);
    for (const auto* c : {&s.MergePopClip, &s.GeneratorDropClip, &s.GeneratorBusyClip, &s.UnlockCellClip, &s.ButtonClickClip,
                          &s.CoinEarnedClip, &s.OrderFulfilledClip, &s.TabSwitchClip})
        EXPECT_TRUE(*c);
    EXPECT_FALSE(s.HighTierMergeClip);
    EXPECT_EQ(s.ChannelPoolSize, 4);
    EXPECT_FLOAT_EQ(s.MasterSfxVolume, 0.9f);
}

}  // namespace
