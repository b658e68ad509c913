/*
 * Listens for merges on the message bus and answers them with a burst and a scale punch at the
 * merged cell. A merge message starts a task that waits a frame, looks the cell up in the cached
 * grid map, spawns a burst from the pool and then runs the punch to its end. A spawned burst has
 * its own task that hands it back to the pool after a fixed time. Waking claims the instance slot
 * and fills the pool, enabling or starting begins the wait for the bus, and disabling drops the
 * subscription.
 */
#include "shell/board/BoardJuiceFeedbackManager.h"

#include <exception>

#include "board/effects/UiSpace.h"
#include "board/messages/MergeElementsMessage.h"
#include "board/view/FieldCellComponent.h"
#include "board/view/FieldView.h"
#include "board/view/MergePunch.h"
#include "core/di/DiContainer.h"
#include "core/field/IInfoParameters.h"
#include "core/messages/IMessageBus.h"
#include "engine/log/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/tasks/Awaiters.h"
#include "engine/tasks/Tasks.h"
#include "engine/time/Time.h"
#include "engine/ui/RectTransform.h"

namespace Drevikon::Board::Feedback {

using Blendora::Core::FieldElements::GridPoint;
using Blendora::Core::Messages::IMessageBus;
using Blendora::Game::Field::FieldCellComponent;
using Blendora::SimpleDI::DiContainer;

namespace {

BoardJuiceFeedbackManager*& instanceSlot() {
    static BoardJuiceFeedbackManager* instance = nullptr;
    return instance;
}

void setScale(engine::GameObject& view, float s, float z) { view.transform().setLocalScale(glm::vec3(s, s, z)); }

// However a punch ends, the view is not left mid-punch.
struct FinalScaleOnExit {
    engine::Handle<engine::GameObject> view;
    float finalScale = 1.0f;
    // Runs on normal completion and also when the suspended coroutine is destroyed; a view already
    // gone fails the lock and is left alone.
    ~FinalScaleOnExit() {
        if (auto* v = view.lock()) setScale(*v, finalScale, finalScale);
    }
};

}  // namespace

BoardJuiceFeedbackManager::BoardJuiceFeedbackManager(engine::ui::RectTransform* cellsContainer, BurstTemplate burstTemplate,
                                                     engine::ui::RectTransform* particleContainer, int poolSize)
    : _cellsContainer(engine::handleTo(cellsContainer)),
      _particleBurstTemplate(burstTemplate),
      _particleContainer(engine::handleTo(particleContainer)),
      _particlePoolSize(poolSize) {}

BoardJuiceFeedbackManager* BoardJuiceFeedbackManager::Instance() { return instanceSlot(); }

void BoardJuiceFeedbackManager::awake() {
    // The first live manager keeps the slot; a later one destroys its object and returns before
    // making any bursts.
    if (auto* other = instanceSlot(); other && other != this && !other->destroyed()) {
        gameObject().destroy();
        return;
    }
    instanceSlot() = this;
    // With no template the pool stays empty: SpawnBurstParticle then returns false and merges only
    // punch.
    if (!_particleBurstTemplate) return;
    engine::GameObject& parent = _particleContainer ? _particleContainer.lock()->gameObject() : gameObject();
    for (int i = 0; i < _particlePoolSize; ++i) {
        engine::GameObject& burst = _particleBurstTemplate(parent);
        burst.setActive(false);
        _particlePool.push_back(burst.handle());
    }
}

void BoardJuiceFeedbackManager::onEnable() {
    // A duplicate does not hold the slot, so it does not subscribe; the two flags prevent a second
    // wait or a second listener.
    if (instanceSlot() != this || _isSubscribed || _waiting) return;
    engine::Tasks::run(WaitForMessageBusAndSubscribeAsync(), handle());
}

void BoardJuiceFeedbackManager::start() {
    CacheCells();
    if (instanceSlot() == this && !_isSubscribed && !_waiting) engine::Tasks::run(WaitForMessageBusAndSubscribeAsync(), handle());
}

void BoardJuiceFeedbackManager::onDisable() { UnsubscribeMessageBus(); }

void BoardJuiceFeedbackManager::onDestroy() {
    UnsubscribeMessageBus();
    if (instanceSlot() == this) instanceSlot() = nullptr;
}

engine::Task<> BoardJuiceFeedbackManager::WaitForMessageBusAndSubscribeAsync() {
    _waiting = true;
    while (!_isSubscribed) {
        if (auto* bus = DiContainer::TryGet<IMessageBus>()) {
            _messageBus = bus;
            _subscriptions += bus->AddListener<Blendora::Game::Messages::MergeElementsMessage>(
                this, &BoardJuiceFeedbackManager::OnMergeElements);
            _isSubscribed = true;
            engine::Log::info("[BoardJuiceFeedbackManager] IMessageBus conectado y listener de fusiones registrado.");
            break;
        }
        co_await engine::nextFrame();
    }
    _waiting = false;
}

void BoardJuiceFeedbackManager::UnsubscribeMessageBus() {
    try {
        _subscriptions.Clear();
    } catch (const std::exception&) {
        // The bus may already be gone with its scene.
    }
    _isSubscribed = false;
    _messageBus = nullptr;
}

void BoardJuiceFeedbackManager::SetCellsContainer(engine::ui::RectTransform* container) {
    _cellsContainer = engine::handleTo(container);
    CacheCells();
}

engine::ui::RectTransform* BoardJuiceFeedbackManager::CellsContainer() {
    // An unset or expired handle falls through to the search, and a container found there is
    // remembered for later calls.
    if (auto* container = _cellsContainer.lock()) return container;
    // The board's own view, once it stands.
    if (auto* view = engine::SceneManager::findObjectOfType<Blendora::Game::Field::FieldView>())
        _cellsContainer = engine::handleTo(view->CellsContainer());
    return _cellsContainer.lock();
}

void BoardJuiceFeedbackManager::CacheCells() {
    _cellMap.clear();
    auto* container = CellsContainer();
    if (!container) return;
    for (auto* cell : container->gameObject().getAllInChildren<FieldCellComponent>(true))
        _cellMap[cell->Point()] = cell->handleAs<FieldCellComponent>();
}

void BoardJuiceFeedbackManager::OnMergeElements(const Blendora::Game::Messages::MergeElementsMessage& message) {
    if (!message.NewElement || !message.NewElement->InfoParameters()) return;
    // The grid position is passed by value, so the task needs nothing from the message once this
    // handler returns.
    engine::Tasks::run(PlayMergeFeedbackAsync(message.NewElement->InfoParameters()->LogicPosition()), handle());
}

engine::Task<> BoardJuiceFeedbackManager::PlayMergeFeedbackAsync(GridPoint point) {
    // The board places the new element's view in the meantime.
    co_await engine::nextFrame();
    auto found = _cellMap.find(point);
    // A missing cell or an unusable handle rebuilds the map once; a point still absent afterwards
    // gets neither burst nor punch.
    if (found == _cellMap.end() || !found->second) {
        CacheCells();
        found = _cellMap.find(point);
    }
    if (found == _cellMap.end()) co_return;
    FieldCellComponent* cell = found->second.lock();
    if (!cell) co_return;

    engine::GameObject* view = nullptr;
    // The cell's presenter is asked first; without a transform from it, the last child of the
    // object container is taken as the view.
    if (auto presenter = cell->FieldElementPresenter(); presenter && presenter->Transform())
        view = &presenter->Transform()->gameObject();
    engine::Transform* container = cell->ObjectContainer();
    if (!view && container && container->gameObject().childCount() > 0)
        view = container->gameObject().child(container->gameObject().childCount() - 1);

    // The burst is placed before the view is checked, so a cell without a view still gets its
    // burst. A container that has no RectTransform gives no anchor, and then there is only the
    // punch.
    if (auto* anchor = container ? container->gameObject().get<engine::ui::RectTransform>() : cell->RectTransform()) {
        // The bursts may sit on another canvas than the board: through the screen.
        const engine::RectF r = anchor->screenRect();
        // Centre of the anchor: x 100 and width 80 give 140.
        const glm::vec2 screen{r.x + r.width / 2, r.y + r.height / 2};
        auto* pool = _particleContainer.lock();
        SpawnBurstParticle(pool ? Blendora::Game::Effects::UiSpace::ScreenToWorld(screen, *pool)
                                : Blendora::Game::Effects::UiSpace::WorldPosition(*anchor));
    }
    if (!view) co_return;
    auto punch = AnimatePunchScaleAsync(view->handle());
    co_await punch;
}

bool BoardJuiceFeedbackManager::SpawnBurstParticle(glm::vec3 worldPosition) {
    if (_particlePool.empty()) return false;  // not made on demand
    engine::Handle<engine::GameObject> handle = _particlePool.front();
    // Taken out while it plays, so no other merge can get the same burst; ReturnBurstLater appends
    // it at the back, which makes the longest idle burst go first.
    _particlePool.pop_front();
    engine::GameObject* burst = handle.lock();
    if (!burst) return false;
    if (auto* rect = burst->get<engine::ui::RectTransform>())
        Blendora::Game::Effects::UiSpace::SetWorldPosition(*rect, worldPosition);
    burst->setAsLastSibling();
    burst->setActive(true);
    if (auto* particles = burst->getInChildren<engine::ParticleSystem>(true)) {
        particles->stop(true);
        particles->play();
    }
    // The local variable handle hides the member function of that name, hence the explicit this.
    engine::Tasks::run(ReturnBurstLater(handle), this->handle());
    return true;
}

engine::Task<> BoardJuiceFeedbackManager::ReturnBurstLater(engine::Handle<engine::GameObject> burst) {
    // With the default pool of 5, a sixth merge within these 1.2 seconds finds the pool empty and
    // shows no burst.
    co_await engine::delay(BurstSeconds, engine::TimeKind::Scaled);
    if (auto* object = burst.lock()) {
        object->setActive(false);
        _particlePool.push_back(burst);
    }
}

engine::Task<> BoardJuiceFeedbackManager::AnimatePunchScaleAsync(engine::Handle<engine::GameObject> view) {
    engine::GameObject* target = view.lock();
    if (!target) co_return;
    // The board's own squash would write the same scale each frame: this punch takes over.
    if (auto* squash = target->get<Blendora::Game::Field::MergePunch>()) squash->destroy();
    PunchCurve curve(_punch);
    // Declared before the first scale change, so each way out from here on, including the early
    // return in the loop, passes through its destructor.
    FinalScaleOnExit restore{view, _punch.finalScale};
    setScale(*target, _punch.initialScale, _punch.initialScale);
    while (true) {
        // The view can be destroyed while the task is suspended, so the pointer is fetched again
        // each frame.
        target = view.lock();
        if (!target) co_return;
        const float s = curve.Advance(engine::Time::deltaTime());
        // The last value is not drawn: leaving the loop ends the function and destroys restore,
        // which sets finalScale.
        if (curve.Done()) break;
        setScale(*target, s, 1.0f);
        co_await engine::nextFrame();
    }
}

}  // namespace Drevikon::Board::Feedback
