#pragma once
// Merge juice: one frame after each merge, a particle burst at the merge cell and a punch of
// the new element's view (75 % to 125 %, down to 95 %, settling at 100 %). Bursts come from a
// pool made once; with all of them busy a merge only punches. Cells are found by grid point in
// a map rebuilt when a merge cell is missing from it. The bus is awaited once per frame until
// the container holds it. A punch cut short (the manager destroyed, the game leaving) puts the
// view back at its final scale; the view is held by a weak handle throughout.
#include <deque>
#include <map>

#include <glm/glm.hpp>

#include "core/field/GridPoint.h"
#include "core/messages/Subscriptions.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/tasks/Task.h"
#include "shell/board/PunchCurve.h"

namespace engine {
class GameObject;
}
namespace engine::ui {
class RectTransform;
}
namespace Blendora::Core::Messages {
class IMessageBus;
}
namespace Blendora::Game::Messages {
struct MergeElementsMessage;
}
namespace Blendora::Game::Field {
class FieldCellComponent;
}

namespace Drevikon::Board::Feedback {

class BoardJuiceFeedbackManager final : public engine::Component {
public:
    static constexpr int DefaultPoolSize = 5;
    static constexpr float BurstSeconds = 1.2f;
    // Makes one burst object under the parent (inactive); the template of the pool.
    using BurstTemplate = engine::GameObject& (*)(engine::GameObject& parent);

    // cellsContainer may be unset: the board's cell container is looked up when needed.
    BoardJuiceFeedbackManager(engine::ui::RectTransform* cellsContainer, BurstTemplate burstTemplate,
                              engine::ui::RectTransform* particleContainer, int poolSize = DefaultPoolSize);

    static BoardJuiceFeedbackManager* Instance();

    void SetCellsContainer(engine::ui::RectTransform* container);
    void OnMergeElements(const Blendora::Game::Messages::MergeElementsMessage& message);
    // A burst at the world position (root-canvas units); false when the pool had none idle.
    bool SpawnBurstParticle(glm::vec3 worldPosition);

    PunchCurve::Settings& Punch() { return _punch; }
    int IdleBursts() const { return static_cast<int>(_particlePool.size()); }
    bool IsSubscribed() const { return _isSubscribed; }

protected:
    void awake() override;
    void onEnable() override;
    void start() override;
    void onDisable() override;
    void onDestroy() override;

private:
    engine::Task<> PlayMergeFeedbackAsync(Blendora::Core::FieldElements::GridPoint point);
    engine::Task<> AnimatePunchScaleAsync(engine::Handle<engine::GameObject> view);
    engine::Task<> ReturnBurstLater(engine::Handle<engine::GameObject> burst);
    engine::Task<> WaitForMessageBusAndSubscribeAsync();
    void CacheCells();
    engine::ui::RectTransform* CellsContainer();
    void UnsubscribeMessageBus();

    // Scene references:
    engine::Handle<engine::ui::RectTransform> _cellsContainer;
    BurstTemplate _particleBurstTemplate = nullptr;
    engine::Handle<engine::ui::RectTransform> _particleContainer;
    int _particlePoolSize = DefaultPoolSize;
    PunchCurve::Settings _punch;
    // Not saved:
    std::map<Blendora::Core::FieldElements::GridPoint, engine::Handle<Blendora::Game::Field::FieldCellComponent>> _cellMap;
    std::deque<engine::Handle<engine::GameObject>> _particlePool;
    Blendora::Core::Messages::IMessageBus* _messageBus = nullptr;
    Blendora::Core::Messages::Subscriptions _subscriptions;
    bool _isSubscribed = false;
    bool _waiting = false;
};

}  // namespace Drevikon::Board::Feedback
