#pragma once
// The one place the game makes short sounds and haptic pulses. Buttons, the tab bar, orders
// and the creature screens call the four Play operations through Instance() (and skip the
// call when there is none); the board's merges, drops, busy generators and unlocks are heard
// by listening on the board's message bus, which the manager waits for one frame at a time.
//
// Sounds are 2D one-shots on a small round-robin pool of channels, so the pitch set for one
// sound does not bend another still ringing on a different channel. Every clip may be
// missing: its sound is skipped, the haptic pulse that goes with it is not.
//
// A scene singleton of the board scene: a second manager destroys its own object at wake.
#include <array>
#include <string>
#include <string_view>

#include "core/field/IFieldElement.h"
#include "core/messages/Subscriptions.h"
#include "engine/audio/AudioClip.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/tasks/Tasks.h"

namespace engine {
class AudioSource;
class Scene;
}  // namespace engine
namespace Blendora::Core::Messages {
class IMessageBus;
}
namespace Blendora::Game::Messages {
struct MergeElementsMessage;
struct CreateElementMessage;
struct GeneratorBusyMessage;
struct UnlockElementMessage;
struct CellUnlockedMessage;
}  // namespace Blendora::Game::Messages

namespace Drevikon::Audio {

class GameAudioFeedbackManager final : public engine::Component {
public:
    // What the scene sets; every clip may be left null.
    struct Settings {
        engine::AudioClipPtr MergePopClip;
        engine::AudioClipPtr GeneratorDropClip;
        engine::AudioClipPtr GeneratorBusyClip;
        engine::AudioClipPtr UnlockCellClip;
        engine::AudioClipPtr ButtonClickClip;
        engine::AudioClipPtr CoinEarnedClip;
        engine::AudioClipPtr OrderFulfilledClip;
        engine::AudioClipPtr HighTierMergeClip;
        engine::AudioClipPtr TabSwitchClip;
        int ChannelPoolSize = 4;  // 2..8
        float MasterSfxVolume = 0.9f;
    };
    // The shipped clips ("Audio/click", "Audio/merge", ...); a missing file leaves its clip
    // null (logged). There is no high-tier merge layer among them.
    static Settings ShippedSettings();

    GameAudioFeedbackManager();
    explicit GameAudioFeedbackManager(Settings settings);
    // A new object "GameAudioFeedbackManager" in the scene with the shipped clips (read from
    // the resources once per process).
    static GameAudioFeedbackManager& CreateIn(engine::Scene& scene);
    // Makes every later load of the registered scene create the manager (CreateIn).
    static bool ExtendScene(const std::string& sceneName);

    // The live manager; null when there is none.
    static GameAudioFeedbackManager* Instance();

    void PlayButtonClick();
    void PlayTabSwitch();
    void PlayCoinEarned();
    void PlayOrderFulfilled();
    // Every sound goes through here: the next channel of the pool, at `pitch` and the master
    // volume times `volumeMultiplier`, clamped to 0..1.
    void PlayClip(const engine::AudioClipPtr& clip, float pitch, float volumeMultiplier);

    // The tier (1..10) of a board element, read from its kind's asset name: two leading
    // digits, else the two characters after the first "_"; 1 when neither parses.
    static int ExtractElementTier(const Blendora::Core::FieldElements::FieldElementPtr& element);
    static int TierFromAssetName(std::string_view assetName);
    // The merge pop's centre pitch: 0.95 + 0.05 x tier.
    static float MergePitchCentre(int tier);

    bool IsSubscribed() const { return _isSubscribed; }
    int ChannelCount() const { return static_cast<int>(_channelCount); }

protected:
    void awake() override;
    void onEnable() override;
    void start() override;
    void onDisable() override;
    void onDestroy() override;

private:
    static constexpr size_t kMaxChannels = 8;

    void OnMergeElements(const Blendora::Game::Messages::MergeElementsMessage& message);
    void OnCreateElement(const Blendora::Game::Messages::CreateElementMessage& message);
    void OnGeneratorBusy(const Blendora::Game::Messages::GeneratorBusyMessage& message);
    void OnUnlockElement(const Blendora::Game::Messages::UnlockElementMessage& message);
    void OnCellUnlocked(const Blendora::Game::Messages::CellUnlockedMessage& message);
    void StartBusWait();
    engine::Task<> WaitForMessageBusAndSubscribeAsync();
    void Subscribe();
    void UnsubscribeMessageBus();

    // From the scene:
    Settings _settings;
    // Own state (not saved):
    std::array<engine::Handle<engine::AudioSource>, kMaxChannels> _channels{};  // on this object
    size_t _channelCount = 0;
    size_t _currentChannelIndex = 0;
    bool _isDuplicate = false;
    // From the container, once it holds the bus:
    Blendora::Core::Messages::IMessageBus* _messageBus = nullptr;
    bool _isSubscribed = false;
    Blendora::Core::Messages::Subscriptions _subscriptions;
    engine::TaskHandle _busWait;
};

}  // namespace Drevikon::Audio
