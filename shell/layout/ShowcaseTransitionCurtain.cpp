/*
 * Plays a screen change behind a cover as one coroutine: it blocks input, raises the opacity frame
 * by frame, awaits the caller's action, holds, then fades out and gives input back. The component
 * can be destroyed during a wait, so a handle to it is tested after each one before members are
 * touched again. A flag turns away further calls until the last step clears it.
 */
#include "shell/layout/ShowcaseTransitionCurtain.h"

#include <algorithm>
#include <exception>

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/tasks/Awaiters.h"
#include "engine/time/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/widgets/Label.h"

namespace Drevikon::UI {

ShowcaseTransitionCurtain* ShowcaseTransitionCurtain::_instance = nullptr;

void ShowcaseTransitionCurtain::awake() {
    // A second curtain destroys itself and leaves the first registered, which is why onDestroy
    // clears the pointer only when it is its own.
    if (_instance && _instance != this) {
        gameObject().destroy();
        return;
    }
    _instance = this;
    Group().setAlpha(0.0f).setInteractable(false).setBlocksRaycasts(false);
}

void ShowcaseTransitionCurtain::onDestroy() {
    if (_instance == this) _instance = nullptr;
}

engine::ui::CanvasGroup& ShowcaseTransitionCurtain::Group() { return gameObject().getOrAdd<engine::ui::CanvasGroup>(); }

engine::Task<> ShowcaseTransitionCurtain::ExecuteTransitionAsync(std::string title, std::string subtitle,
                                                                 std::function<engine::Task<>()> action) {
    if (_isTransitioning) co_return;
    _isTransitioning = true;
    // The curtain may go with its scene while it waits.
    const engine::Handle<ShowcaseTransitionCurtain> self = handleAs<ShowcaseTransitionCurtain>();
    Group().setAlpha(0.0f).setInteractable(false).setBlocksRaycasts(false);
    if (auto* label = titleText.lock()) label->setText(title);
    if (auto* label = subtitleText.lock()) label->setText(subtitle);
    gameObject().setAsLastSibling();
    // Blocks input before the first fade step, while the curtain is still transparent.
    Group().setBlocksRaycasts(true);

    for (float elapsed = 0.0f; elapsed < FadeInSeconds;) {
        // Time is added before the wait, so the first step already shows: a 0.07 s frame gives
        // 0.07 / 0.35 = 0.2.
        elapsed += engine::Time::unscaledDeltaTime();
        Group().setAlpha(std::clamp(elapsed / FadeInSeconds, 0.0f, 1.0f));
        co_await engine::nextFrame();
        if (!self.alive()) co_return;
    }
    Group().setAlpha(1.0f);

    if (action) {
        std::string failure;
        // An exception stops here, so a failed action still reaches the fade-out; otherwise the
        // curtain would stay up, blocking input with the flag set.
        try {
            co_await action();
        } catch (const std::exception& e) {
            failure = e.what();
        } catch (...) {
            failure = "unknown error";
        }
        if (!failure.empty()) engine::Log::error("[ShowcaseTransitionCurtain] Error durante rehidratación: " + failure);
        if (!self.alive()) co_return;
    }

    co_await engine::delay(HoldSeconds, engine::TimeKind::Unscaled);
    if (!self.alive()) co_return;
    for (float elapsed = 0.0f; elapsed < FadeOutSeconds;) {
        elapsed += engine::Time::unscaledDeltaTime();
        Group().setAlpha(1.0f - std::clamp(elapsed / FadeOutSeconds, 0.0f, 1.0f));
        co_await engine::nextFrame();
        if (!self.alive()) co_return;
    }
    Group().setAlpha(0.0f).setBlocksRaycasts(false);
    _isTransitioning = false;
}

}  // namespace Drevikon::UI
