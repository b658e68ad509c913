/*
 * Turns direct play calls and five kinds of board message into one-shot sounds, some with a haptic
 * pulse. Waking claims the global instance pointer, fills the channel array and binds the click
 * and tab hooks; enabling and starting both begin the wait for the message bus, which ends in the
 * subscription. Each message handler picks a clip, a pitch and a volume and hands them to
 * PlayClip, which rotates through the channels. Disabling drops the subscriptions and the wait,
 * and destruction also releases the pointer and the hooks if this object still holds them.
 */
#include "shell/audio/GameAudioFeedbackManager.h"

#include <algorithm>
#include <optional>

#include "board/messages/CellUnlockedMessage.h"
#include "board/messages/CreateElementMessage.h"
#include "board/messages/GeneratorBusyMessage.h"
#include "board/messages/MergeElementsMessage.h"
#include "board/messages/UnlockElementMessage.h"
#include "core/config/elements/ElementConfig.h"
#include "core/di/DiContainer.h"
#include "core/messages/IMessageBus.h"
#include "engine/audio/AudioClipLoader.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Haptics.h"
#include "engine/log/Log.h"
#include "engine/random/Random.h"
#include "engine/scene/GameObject.h"
#include "shell/feedback/ButtonClickSound.h"
#include "engine/scene/SceneManager.h"
#include "engine/tasks/Awaiters.h"

namespace Drevikon::Audio {

using Blendora::Core::Messages::IMessageBus;
using Blendora::SimpleDI::DiContainer;
namespace Messages = Blendora::Game::Messages;

namespace {

GameAudioFeedbackManager* g_instance = nullptr;

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The first two characters read as a whole number the way a lenient integer parser reads
// them: blanks around, an optional sign, then digits ("07", "-1", "+5", " 4"); nothing else.
std::optional<int> twoCharacterNumber(std::string_view text) {
    // A single character is refused even if it is a digit: "4" gives nothing, while " 4" gives 4.
    if (text.size() < 2) return std::nullopt;
    std::string_view t = text.substr(0, 2);
    while (!t.empty() && isSpace(t.front())) t.remove_prefix(1);
    while (!t.empty() && isSpace(t.back())) t.remove_suffix(1);
    int sign = 1;
    if (!t.empty() && (t.front() == '+' || t.front() == '-')) {
        sign = t.front() == '-' ? -1 : 1;
        t.remove_prefix(1);
    }
    if (t.empty()) return std::nullopt;
    int value = 0;
    for (char c : t) {
        if (!isDigit(c)) return std::nullopt;
        // For "07" the value goes 0, then 0 * 10 + 7 = 7; at most two digits arrive, so it cannot
        // overflow.
        value = value * 10 + (c - '0');
    }
    return sign * value;
}

}  // namespace

GameAudioFeedbackManager::Settings GameAudioFeedbackManager::ShippedSettings() {
    Settings s;
    s.MergePopClip = engine::AudioClipLoader::load("Audio/merge");
    s.GeneratorDropClip = engine::AudioClipLoader::load("Audio/drop");
    s.GeneratorBusyClip = engine::AudioClipLoader::load("Audio/busy");
    s.UnlockCellClip = engine::AudioClipLoader::load("Audio/unlock");
    s.ButtonClickClip = engine::AudioClipLoader::load("Audio/click");
    s.CoinEarnedClip = engine::AudioClipLoader::load("Audio/coin");
    s.OrderFulfilledClip = engine::AudioClipLoader::load("Audio/order");
    s.TabSwitchClip = engine::AudioClipLoader::load("Audio/tab");
    return s;
}

GameAudioFeedbackManager& GameAudioFeedbackManager::CreateIn(engine::Scene& scene) {
    static const Settings shipped = ShippedSettings();
    return engine::GameObject::createIn(scene, "GameAudioFeedbackManager").add<GameAudioFeedbackManager>(shipped);
}

bool GameAudioFeedbackManager::ExtendScene(const std::string& sceneName) {
    return engine::SceneManager::extendScene(sceneName, [](engine::Scene& scene) { CreateIn(scene); });
}

GameAudioFeedbackManager::GameAudioFeedbackManager() : GameAudioFeedbackManager(Settings{}) {}

GameAudioFeedbackManager::GameAudioFeedbackManager(Settings settings) : _settings(std::move(settings)) {}

GameAudioFeedbackManager* GameAudioFeedbackManager::Instance() { return g_instance; }

void GameAudioFeedbackManager::awake() {
    // A predecessor already marked destroyed does not block its successor, even if its onDestroy
    // has not yet cleared the pointer.
    if (g_instance && g_instance != this && !g_instance->destroyed()) {
        // Stops StartBusWait from listening if onEnable or start still runs on this object before
        // it goes.
        _isDuplicate = true;
        gameObject().destroy();
        return;
    }
    g_instance = this;
    // The array has eight slots, so a setting of 20 becomes 8; the lower bound turns 0 or a
    // negative number into 2, which keeps the modulo in PlayClip valid.
    _channelCount = static_cast<size_t>(std::clamp(_settings.ChannelPoolSize, 2, static_cast<int>(kMaxChannels)));
    for (size_t i = 0; i < _channelCount; ++i) _channels[i] = gameObject().add<engine::AudioSource>().handleAs<engine::AudioSource>();
    // The shell's buttons click through us while we live.
    UI::ButtonClickSound::Bind([] {
        // Looked up at click time instead of capturing this, so the hook holds no pointer of its
        // own to a manager.
        if (auto* manager = GameAudioFeedbackManager::Instance()) manager->PlayButtonClick();
    });
    UI::TabSwitchSound::Bind([] {
        if (auto* manager = GameAudioFeedbackManager::Instance()) manager->PlayTabSwitch();
    });
}

// Whichever of onEnable and start comes second finds the wait running or the subscription made,
// and does nothing.
void GameAudioFeedbackManager::onEnable() { StartBusWait(); }
void GameAudioFeedbackManager::start() { StartBusWait(); }

void GameAudioFeedbackManager::onDisable() { UnsubscribeMessageBus(); }

void GameAudioFeedbackManager::onDestroy() {
    UnsubscribeMessageBus();
    _busWait.cancel();
    // A duplicate also ends up here and must not clear the pointer or the hooks that belong to the
    // first manager.
    if (g_instance == this) {
        g_instance = nullptr;
        UI::ButtonClickSound::Unbind();
        UI::TabSwitchSound::Unbind();
    }
}

void GameAudioFeedbackManager::StartBusWait() {
    // Guards against a second concurrent wait, which could register the listeners twice and double
    // each sound.
    if (_isDuplicate || _isSubscribed || _busWait.isRunning()) return;
    _busWait = engine::Tasks::run(WaitForMessageBusAndSubscribeAsync(), handle());
}

engine::Task<> GameAudioFeedbackManager::WaitForMessageBusAndSubscribeAsync() {
    while (!_isSubscribed) {
        if (DiContainer::Has<IMessageBus>()) {
            _messageBus = DiContainer::Get<IMessageBus>();
            if (_messageBus) break;
        }
        co_await engine::nextFrame();
    }
    if (!_isSubscribed) Subscribe();
}

void GameAudioFeedbackManager::Subscribe() {
    _subscriptions += _messageBus->AddListener<Messages::MergeElementsMessage>(this, &GameAudioFeedbackManager::OnMergeElements);
    _subscriptions += _messageBus->AddListener<Messages::CreateElementMessage>(this, &GameAudioFeedbackManager::OnCreateElement);
    _subscriptions += _messageBus->AddListener<Messages::GeneratorBusyMessage>(this, &GameAudioFeedbackManager::OnGeneratorBusy);
    _subscriptions += _messageBus->AddListener<Messages::UnlockElementMessage>(this, &GameAudioFeedbackManager::OnUnlockElement);
    _subscriptions += _messageBus->AddListener<Messages::CellUnlockedMessage>(this, &GameAudioFeedbackManager::OnCellUnlocked);
    _isSubscribed = true;
    engine::Log::info("[GameAudioFeedbackManager] IMessageBus conectado exitosamente y eventos registrados.");
}

void GameAudioFeedbackManager::UnsubscribeMessageBus() {
    // A wait still under way ends too: a disabled manager never starts listening by itself.
    _busWait.cancel();
    if (!_isSubscribed || !_messageBus) {
        _isSubscribed = false;
        return;
    }
    _subscriptions.Clear();
    _isSubscribed = false;
}

void GameAudioFeedbackManager::PlayClip(const engine::AudioClipPtr& clip, float pitch, float volumeMultiplier) {
    // Before awake the channel count is 0, and the modulo below would divide by zero.
    if (!clip || _channelCount == 0) return;
    engine::AudioSource* channel = _channels[_currentChannelIndex].lock();
    // Moved on before the channel is checked, so a lost channel costs one sound and the next call
    // tries another slot; with four channels the order is 0, 1, 2, 3, 0.
    _currentChannelIndex = (_currentChannelIndex + 1) % _channelCount;
    if (!channel) return;
    channel->setPitch(pitch);
    channel->setVolume(std::clamp(_settings.MasterSfxVolume * volumeMultiplier, 0.0f, 1.0f));
    channel->playOneShot(clip);
}

void GameAudioFeedbackManager::PlayButtonClick() {
    PlayClip(_settings.ButtonClickClip, engine::Random::range(0.98f, 1.02f), 0.85f);
}

void GameAudioFeedbackManager::PlayTabSwitch() {
    // Without a tab clip the click clip stands in; if that is missing too, PlayClip returns at
    // once and the pulse still follows.
    const auto& clip = _settings.TabSwitchClip ? _settings.TabSwitchClip : _settings.ButtonClickClip;
    PlayClip(clip, engine::Random::range(0.98f, 1.02f), 0.75f);
    engine::Haptics::play(engine::HapticPreset::Selection);
}

void GameAudioFeedbackManager::PlayCoinEarned() {
    PlayClip(_settings.CoinEarnedClip, engine::Random::range(0.96f, 1.04f), 1.0f);
}

void GameAudioFeedbackManager::PlayOrderFulfilled() {
    const auto& clip = _settings.OrderFulfilledClip ? _settings.OrderFulfilledClip : _settings.CoinEarnedClip;
    PlayClip(clip, engine::Random::range(0.98f, 1.03f), 1.0f);
    engine::Haptics::play(engine::HapticPreset::Success);
}

// Tier 1 gives 1.00, tier 5 gives 1.20 and tier 10 gives 1.45, so higher merges sound sharper.
float GameAudioFeedbackManager::MergePitchCentre(int tier) { return 0.95f + 0.05f * static_cast<float>(tier); }

void GameAudioFeedbackManager::OnMergeElements(const Messages::MergeElementsMessage& message) {
    const int tier = ExtractElementTier(message.NewElement);
    const float centre = MergePitchCentre(tier);
    PlayClip(_settings.MergePopClip, engine::Random::range(centre - 0.02f, centre + 0.02f), 1.0f);
    // Layered over the pop, not instead of it: this second call takes the next channel, so its
    // 1.05 pitch leaves the pop's channel alone.
    if (tier >= 7 && _settings.HighTierMergeClip) PlayClip(_settings.HighTierMergeClip, 1.05f, 0.85f);
    if (tier >= 6) engine::Haptics::play(engine::HapticPreset::LightImpact);
}

void GameAudioFeedbackManager::OnCreateElement(const Messages::CreateElementMessage&) {
    PlayClip(_settings.GeneratorDropClip, engine::Random::range(0.98f, 1.04f), 0.85f);
}

void GameAudioFeedbackManager::OnGeneratorBusy(const Messages::GeneratorBusyMessage&) {
    PlayClip(_settings.GeneratorBusyClip, 1.0f, 0.9f);
}

void GameAudioFeedbackManager::OnUnlockElement(const Messages::UnlockElementMessage&) {
    PlayClip(_settings.UnlockCellClip, 1.05f, 1.0f);
}

void GameAudioFeedbackManager::OnCellUnlocked(const Messages::CellUnlockedMessage&) {
    PlayClip(_settings.UnlockCellClip, 1.0f, 1.0f);
}

int GameAudioFeedbackManager::ExtractElementTier(const Blendora::Core::FieldElements::FieldElementPtr& element) {
    // Tier 1 is also the answer for a null element or one lacking its parameters or config, so the
    // merge sound still plays, at the lowest pitch.
    if (!element || !element->ConfigParameters() || !element->ConfigParameters()->ElementConfig()) return 1;
    return TierFromAssetName(element->ConfigParameters()->ElementConfig()->AssetName);
}

// "07_gem" gives 7 and "gem_04" gives 4. "gem_4" gives 1, because one character after the
// underscore is too few, and so does "gem_4b", whose second character is no digit.
int GameAudioFeedbackManager::TierFromAssetName(std::string_view name) {
    int tier = 1;
    if (name.size() >= 2 && isDigit(name[0]) && isDigit(name[1])) {
        tier = *twoCharacterNumber(name);
    } else {
        const size_t underscore = name.find('_');
        const auto after = underscore == std::string_view::npos ? std::nullopt : twoCharacterNumber(name.substr(underscore + 1));
        tier = after.value_or(1);
    }
    // Holds odd names in range: "00" becomes 1 and "12" becomes 10.
    return std::clamp(tier, 1, 10);
}

}  // namespace Drevikon::Audio
