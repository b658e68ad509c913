/*
 * Spawns a reward text and runs its whole short life. Spawn builds the object and starts animate,
 * which adds up real time and applies PoseAt to position, scale and alpha once a frame. PoseAt
 * depends on the elapsed time alone, so the motion is the same at any frame rate. The task holds
 * only a handle and ends early if the text is destroyed first.
 */
#include "orders/cards/FloatingOrderRewardUI.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/tasks/Awaiters.h"
#include "engine/tasks/Tasks.h"
#include "engine/time/Time.h"
#include "engine/ui/UI.h"

namespace Drevikon::Orders::UI {

using engine::GameObject;
using namespace engine::ui;

namespace {

constexpr float PunchShare = 0.45f;

// An elastic landing: 1 at s = 1, swinging ever wider before it.
float elastic(float s) {
    // What is left of the way. At u = 0 the sine is sin(-pi / 2) = -1, which the leading minus
    // turns into 1; at u = 1 the power has shrunk the result to almost 0.
    const float u = 1.0f - s;
    return -std::pow(2.0f, -10.0f * u) * std::sin((u - 0.075f) * 2.0f * std::numbers::pi_v<float> / 0.3f);
}

engine::Task<> animate(engine::Handle<GameObject> object, glm::vec2 start) {
    float elapsed = 0.0f;
    while (elapsed < FloatingOrderRewardUI::AnimationDurationSeconds) {
        // Locked again in each round, since the text can be destroyed together with its parent
        // between two frames.
        GameObject* text = object.lock();
        if (!text) co_return;
        elapsed += static_cast<float>(engine::Time::unscaledDeltaTime());
        const auto pose = FloatingOrderRewardUI::PoseAt(elapsed);
        // The rise is added to the fixed start, not to the last position, so no error builds up.
        if (auto* rect = text->get<RectTransform>()) rect->setAnchoredPosition(start + glm::vec2(0.0f, pose.rise));
        text->transform().setLocalScale({pose.scale, pose.scale, 1.0f});
        if (auto* group = text->get<CanvasGroup>()) group->setAlpha(pose.alpha);
        auto frame = engine::nextFrame();
        co_await frame;
    }
    if (GameObject* text = object.lock()) text->destroy();
}

}  // namespace

// At 0.475 s, half the time, k is 0.5 and the rise is 110 * (1 - 0.125) = 96.25, with scale and
// alpha at 1. At 0.76 s, u is 0.8, fade is 0.5 and alpha is 0.75. Times past the end give the last
// pose.
FloatingOrderRewardUI::Pose FloatingOrderRewardUI::PoseAt(float elapsed) {
    const float d = AnimationDurationSeconds;
    const float c = std::clamp(elapsed, 0.0f, d);
    const float u = std::clamp(elapsed / d, 0.0f, 1.0f);
    const float k = 1.0f - c / d;
    Pose pose{};
    pose.rise = FloatDistanceY * (1.0f - k * k * k);
    const float punchEnd = PunchShare * d;
    // Starts near 1.25 and swings until it meets 1 at punchEnd, so there is no jump where the
    // constant takes over.
    pose.scale = c < punchEnd ? 1.25f - 0.25f * elastic(c / punchEnd) : 1.0f;
    const float fade = (u - FadeStartThreshold) / (1.0f - FadeStartThreshold);
    pose.alpha = u < FadeStartThreshold ? 1.0f : std::max(0.0f, 1.0f - fade * fade);
    return pose;
}

GameObject* FloatingOrderRewardUI::Spawn(glm::vec2 screenPoint, GameObject* parent, int gold, int xp) {
    GameObject& host = parent ? *parent : createCanvas("FloatingOrderRewardCanvas", 400);
    auto& object = createChild(host, "FloatingOrderReward");
    auto& rect = *object.get<RectTransform>();
    rect.anchor({0.5f, 0.5f}).size(DefaultWidth, DefaultHeight);
    rect.setScreenPosition(screenPoint);
    // Carries the alpha that animate sets, and lets taps through to the cards below.
    object.add<CanvasGroup>().setBlocksRaycasts(false);
    auto& label = object.add<Label>("<color=#FFD700>+" + std::to_string(gold) + " G</color>  <color=#40E0D0>+" +
                                        std::to_string(xp) + " XP</color>",
                                    DefaultFontSize, engine::FontStyle::Bold);
    label.setRichText(true).setAlignment(TextAnchor::MiddleCenter).setWrapping(false);
    label.setRaycastTarget(false);
    // The start is read only after setScreenPosition has turned the screen point into an anchored
    // position.
    engine::Tasks::run(animate(object.handle(), rect.anchoredPosition()), label.handle());
    return &object;
}

}  // namespace Drevikon::Orders::UI
