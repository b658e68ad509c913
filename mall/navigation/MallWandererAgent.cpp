/*
 * Drives a mall character through one coroutine that runs from onEnable to onDisable. Each round
 * wanderLoop picks a goal, hands it to the PathFollower, watches the walk frame by frame, then
 * stops the follower, turns and speaks through ShowCategoryBubble, and waits. The identity, order,
 * bubble and wait times set from outside are read when they are needed, so a change takes effect
 * later in the running loop. Handles are locked again after each suspension, because the object
 * behind one may be gone by then.
 */
#include "mall/navigation/MallWandererAgent.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "core/di/DiContainer.h"
#include "core/services/ILocalizationService.h"
#include "engine/log/Log.h"
#include "engine/nav/AvoidanceAgent.h"
#include "engine/nav/PathFollower.h"
#include "engine/nav/Pathfinder.h"
#include "engine/random/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tasks/Awaiters.h"
#include "engine/time/Time.h"
#include "mall/bubbles/MallSpeechBubbleController.h"
#include "mall/navigation/MallBoulevardNavManager.h"

namespace Drevikon::Mall::Navigation {

using Speech::MallCharacterCategory;

engine::Task<> TurnTowards(engine::Handle<engine::GameObject> walker, glm::vec3 direction, float duration) {
    direction.y = 0.0f;
    // A direction shorter than about 0.03 on the ground has no usable heading, so the walker keeps
    // its rotation.
    if (direction.x * direction.x + direction.z * direction.z < 0.001f) co_return;
    auto* start = walker.lock();
    if (!start) co_return;
    const glm::quat from = start->transform().rotation();
    // Yaw measured from +z: (0, 0, 1) gives 0 degrees and (1, 0, 0) gives 90.
    const glm::quat to = glm::angleAxis(std::atan2(direction.x, direction.z), glm::vec3(0, 1, 0));
    float elapsed = 0.0f;
    while (elapsed < duration) {
        auto* w = walker.lock();
        if (!w) co_return;
        w->transform().setRotation(glm::slerp(from, to, std::clamp(elapsed / duration, 0.0f, 1.0f)));
        elapsed += engine::Time::deltaTime();
        co_await engine::nextFrame();
    }
    // The loop's last step is still short of the full turn, so the exact end rotation is set here.
    // A duration of 0 skips the loop and snaps straight to it.
    if (auto* w = walker.lock()) w->transform().setRotation(to);
}

void MallWandererAgent::awake() {
    auto& follower = gameObject().getOrAdd<engine::PathFollower>();
    auto& avoidance = gameObject().getOrAdd<engine::AvoidanceAgent>();
    _pathFollower = follower.handleAs<engine::PathFollower>();
    _avoidanceAgent = avoidance.handleAs<engine::AvoidanceAgent>();
    follower.enableRotation = true;
    // Each walker draws its own speed here and its own avoidance priority below, so a crowd does
    // not move in lockstep.
    follower.maxSpeed = engine::Random::range(1.2f, 1.6f);
    follower.endReachedDistance = 0.5f;
    follower.rotationSpeed = 360.0f;
    follower.slowdownDistance = 0.6f;
    follower.autoRepath = true;
    follower.canMove = true;
    avoidance.radius = 0.5f;
    avoidance.height = 1.0f;
    avoidance.maxNeighbours = 10;
    avoidance.priority = engine::Random::range(0.2f, 0.8f);
}

void MallWandererAgent::ConfigureIdentity(MallCharacterCategory category,
                                          std::shared_ptr<const Speech::MallDialogueSetSO> dialogueSet) {
    _category = category;
    _dialogueSet = std::move(dialogueSet);
}

void MallWandererAgent::AssignCustomerOrder(std::string orderIcon, std::string orderLocalizationKey) {
    _customerOrderIcon = std::move(orderIcon);
    _customerOrderKey = std::move(orderLocalizationKey);
}

void MallWandererAgent::SetupSpeechBubble(Speech::MallSpeechBubbleController* bubble) {
    _speechBubble = engine::handleTo(bubble);
    if (bubble) bubble->SetupAnchor(&gameObject(), nullptr);
}

void MallWandererAgent::SetWaitTimes(float minSeconds, float maxSeconds) {
    _minWaitTime = minSeconds;
    // The maximum is raised to the minimum if needed: (5, 2) becomes 5 to 5, so the random wait
    // never gets a reversed range.
    _maxWaitTime = std::max(minSeconds, maxSeconds);
}

void MallWandererAgent::onEnable() {
    // The check keeps a second loop from steering the same follower.
    if (!_behaviorRoutine.isRunning()) _behaviorRoutine = engine::Tasks::run(wanderLoop(), handle());
}

void MallWandererAgent::onDisable() {
    _behaviorRoutine.cancel();
    // Cancelling the loop does not stop the follower, which moves by itself; the next walk sets
    // canMove again.
    if (auto* follower = _pathFollower.lock()) follower->canMove = false;
}

void MallWandererAgent::update() {
    glm::vec3 p = transform().position();
    // Holds the walker on the plane y = 0 and writes the position only when it has drifted by more
    // than 0.001.
    if (std::abs(p.y) > 0.001f) {
        p.y = 0.0f;
        transform().setPosition(p);
    }
}

std::string MallWandererAgent::Localize(const std::string& key) {
    if (key.empty()) return {};
    auto* loc = Blendora::SimpleDI::DiContainer::TryGet<Blendora::Core::Services::ILocalizationService>();
    // Without a localization service the key itself is shown as the text.
    return loc ? loc->Get(key) : key;
}

// Picks the text by priority: a dialogue entry for ambient and starter characters, the order for a
// customer who has one, and otherwise the shop's own quote. With no shop and none of the others,
// nothing is shown.
void MallWandererAgent::ShowCategoryBubble(const MallShopDestination* shop) {
    auto* bubble = _speechBubble.lock();
    if (!bubble) return;
    if ((_category == MallCharacterCategory::AmbientNpc || _category == MallCharacterCategory::PlayerStarter) &&
        _dialogueSet) {
        if (auto entry = _dialogueSet->GetRandomEntry(shop ? shop->BuildingId : std::string())) {
            // The entry's own icon wins, then the shop's; with neither, the icon is empty.
            bubble->ShowBubble(!entry->Icon.empty() ? entry->Icon : (shop ? shop->ThemeIcon : std::string()),
                               Localize(entry->LocalizationKey), BubbleSeconds);
            return;
        }
    }
    if (_category == MallCharacterCategory::Customer && !_customerOrderKey.empty()) {
        bubble->ShowBubble(_customerOrderIcon, Localize(_customerOrderKey), BubbleSeconds);
        return;
    }
    if (shop) bubble->ShowBubble(shop->ThemeIcon, Localize(shop->ThemeQuoteKey), BubbleSeconds);
}

engine::Task<> MallWandererAgent::wanderLoop() {
    // A random first delay spreads out walkers that were enabled together.
    co_await engine::delay(engine::Random::range(0.5f, 3.0f));
    while (true) {
        // Looked up anew each round; while there is no manager the loop tries again every second.
        auto* manager = MallBoulevardNavManager::Instance();
        if (!manager) {
            co_await engine::delay(1.0f);
            continue;
        }
        glm::vec3 goal;
        _currentShopTarget.reset();
        // A customer has a 15 % chance per round of heading for a shop. The destination is copied,
        // since it is used again after many frames; if the manager returns none, the round uses a
        // boulevard point.
        if (_category == MallCharacterCategory::Customer && engine::Random::value() < 0.15f)
            if (const MallShopDestination* shop = manager->GetRandomShopDestination()) _currentShopTarget = *shop;
        goal = _currentShopTarget ? _currentShopTarget->EntrancePosition
                                  : manager->GetRandomBoulevardPointNear(transform().position(), 3.0f, 10.0f);
        _currentState = WandererState::Walking;
        if (auto* follower = _pathFollower.lock()) {
            follower->setDestination(goal);
            follower->canMove = true;
            follower->searchPath();
        }
        // Waits for the new path before the walk is timed, so the search does not count towards
        // the timeout or the stuck timer.
        while (auto* follower = _pathFollower.lock()) {
            if (!follower->pathPending()) break;
            co_await engine::nextFrame();
        }
        float elapsed = 0.0f, stuck = 0.0f;
        glm::vec3 last = transform().position();
        while (elapsed < WalkTimeout) {
            auto* follower = _pathFollower.lock();
            if (follower && !follower->pathPending() && (follower->reachedDestination() || follower->pathFailed())) break;
            const glm::vec3 now = transform().position();
            // Progress is measured from the last point that counted, not from the previous frame.
            // At 1.2 units per second, 0.2 units take about 0.17 s and reset the timer; below
            // roughly 0.08 units per second the walker counts as stuck.
            if (glm::distance(now, last) >= 0.2f) {
                last = now;
                stuck = 0.0f;
            } else {
                stuck += engine::Time::deltaTime();
                if (stuck > StuckSeconds) break;
            }
            elapsed += engine::Time::deltaTime();
            co_await engine::nextFrame();
        }
        // Stops the follower however the walk ended, or it could go on moving during the turn and
        // the pause.
        if (auto* follower = _pathFollower.lock()) follower->canMove = false;
        ++_walksFinished;
        if (_currentShopTarget) {
            _currentState = WandererState::VisitingShop;
            ++_shopVisits;
            // Awaited, so the walker speaks only once the turn is over.
            co_await TurnTowards(gameObject().handle(), _currentShopTarget->FacingDirection, 0.4f);
            ShowCategoryBubble(&*_currentShopTarget);
        } else {
            _currentState = WandererState::Resting;
            // A starter character stays silent away from shops. A customer without an order does
            // too, as there is no shop quote to fall back on.
            if (_category != MallCharacterCategory::PlayerStarter) ShowCategoryBubble(nullptr);
        }
        // With the default times the wait lasts at least the 3.5 s requested for a bubble.
        co_await engine::delay(engine::Random::range(_minWaitTime, _maxWaitTime));
    }
}

}  // namespace Drevikon::Mall::Navigation
