/*
 * Shows queued text lines one after another by fading a canvas group in and out. BroadcastMessage
 * fills the queue, and so does a repeating timer in update that walks through the demonstration
 * keys. Update also starts the Display coroutine for the front message whenever none is running,
 * so messages wait for each other without further locking. A static slot marks the one live
 * instance, and the others do nothing in update.
 */
#include "shell/notifications/VeldaraBroadcastTicker.h"

#include <algorithm>
#include <cctype>

#include "core/di/DiContainer.h"
#include "core/services/ILocalizationService.h"
#include "engine/scene/GameObject.h"
#include "engine/tasks/Awaiters.h"
#include "engine/time/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/widgets/Label.h"

namespace Drevikon::UI {

using Blendora::SimpleDI::DiContainer;

namespace {

VeldaraBroadcastTicker*& instanceSlot() {
    static VeldaraBroadcastTicker* instance = nullptr;
    return instance;
}

// True for an empty string too, since all_of holds on an empty range. The unsigned char parameter
// matters: isspace is undefined for negative values, which bytes of UTF-8 text can be where char
// is signed.
bool blank(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); });
}

}  // namespace

const std::vector<std::string>& VeldaraBroadcastTicker::DefaultDemoMessages() {
    static const std::vector<std::string> keys{"TICKER_DEMO_SHOP_REFRESHED", "TICKER_DEMO_FORGED_BASKET",
                                               "TICKER_DEMO_LABOR_RETURN", "TICKER_DEMO_BAZAAR_BUYER",
                                               "TICKER_DEMO_MERGE_MILESTONE"};
    return keys;
}

VeldaraBroadcastTicker::VeldaraBroadcastTicker(const Parts& parts)
    : canvasGroup(engine::handleTo(parts.canvasGroup)),
      backgroundImage(engine::handleTo(parts.backgroundImage)),
      iconImage(engine::handleTo(parts.iconImage)),
      messageText(engine::handleTo(parts.messageText)) {}

VeldaraBroadcastTicker* VeldaraBroadcastTicker::Instance() { return instanceSlot(); }

void VeldaraBroadcastTicker::awake() {
    if (instanceSlot() && instanceSlot() != this) {
        gameObject().destroy();
        return;
    }
    instanceSlot() = this;
    // Set after the duplicate check, so a rejected ticker that still gets an update before it is
    // gone neither counts down nor shows anything.
    _isInstance = true;
    // The line never takes a tap.
    if (auto* image = backgroundImage.lock()) image->setRaycastTarget(false);
    if (auto* image = iconImage.lock()) image->setRaycastTarget(false);
    if (auto* label = messageText.lock()) label->setRaycastTarget(false);
    if (auto* group = canvasGroup.lock()) group->setBlocksRaycasts(false).setInteractable(false);
    // Starts invisible; Display raises the alpha when the first message comes.
    SetAlpha(0.f);
}

void VeldaraBroadcastTicker::start() {
    // Replaces the field's initial value, so the first demonstration message is due 4 seconds
    // after start and later ones follow at intervalSeconds.
    if (!demoMessages.empty()) _nextDemoTimer = 4.f;
}

void VeldaraBroadcastTicker::onDestroy() {
    _displayRoutine.cancel();
    // A rejected duplicate also comes through here and must not clear the slot of the live ticker.
    if (instanceSlot() == this) instanceSlot() = nullptr;
}

std::string VeldaraBroadcastTicker::DemoText(const std::string& key) {
    auto* localization = DiContainer::TryGet<Blendora::Core::Services::ILocalizationService>();
    return localization ? localization->Get(key) : std::string();
}

void VeldaraBroadcastTicker::update() {
    if (!_isInstance) return;
    if (!demoMessages.empty()) {
        _nextDemoTimer -= engine::Time::deltaTime();
        if (_nextDemoTimer <= 0.f) {
            _nextDemoTimer = intervalSeconds;
            // The index keeps growing and the remainder wraps it: with five keys, index 5 gives 5
            // % 5 = 0, the first key again. The list is known not to be empty here, so the
            // remainder is defined.
            const auto& key = demoMessages[static_cast<size_t>(_demoIndex) % demoMessages.size()];
            ++_demoIndex;
            // Without a localisation service the text is empty and BroadcastMessage discards it,
            // but the index has moved on and the timer has been reset.
            BroadcastMessage(DemoText(key));
        }
    }
    if (!_displayRoutine.isRunning() && !_messageQueue.empty()) {
        std::string next = std::move(_messageQueue.front());
        _messageQueue.pop_front();
        _displayRoutine = engine::Tasks::run(Display(std::move(next)), handle());
    }
}

void VeldaraBroadcastTicker::BroadcastMessage(const std::string& message, std::optional<engine::Sprite> icon) {
    if (blank(message)) return;
    if (icon)
        if (auto* image = iconImage.lock()) image->setSprite(std::move(icon));
    _messageQueue.push_back(message);
}

void VeldaraBroadcastTicker::SetAlpha(float alpha) {
    if (auto* group = canvasGroup.lock()) group->setAlpha(std::clamp(alpha, 0.f, 1.f));
}

// The message is taken by value so that the coroutine owns its text across the suspensions.
engine::Task<> VeldaraBroadcastTicker::Display(std::string message) {
    if (auto* label = messageText.lock()) label->setText(message);
    float elapsed = 0.f;
    // With a fade of 0.4 s, 0.1 s elapsed gives alpha 0.25. The last frame may overshoot, which
    // SetAlpha clamps. A fade of zero skips the loop and with it the division.
    while (elapsed < fadeDuration) {
        elapsed += engine::Time::deltaTime();
        SetAlpha(elapsed / fadeDuration);
        co_await engine::nextFrame();
    }
    SetAlpha(1.f);
    co_await engine::delay(displayDuration, engine::TimeKind::Scaled);
    elapsed = 0.f;
    while (elapsed < fadeDuration) {
        elapsed += engine::Time::deltaTime();
        SetAlpha(1.f - elapsed / fadeDuration);
        co_await engine::nextFrame();
    }
    SetAlpha(0.f);
}

}  // namespace Drevikon::UI
