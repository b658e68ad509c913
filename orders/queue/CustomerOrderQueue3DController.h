#pragma once
// The customers of the active orders standing in a short 3D queue: one per slot, slot 0 at
// the front. The queue is a stage of its own, drawn by its own orthographic camera on the
// render layer "CustomerQueue" into a picture the customer area shows. It follows the order
// service: a new order's customer walks in from the spawn point to the first free slot (one
// asked for within 1 s of another's walk-in waits until that second is over, so customers
// come one by one), orders that already exist are placed at
// once, a served customer plays an action and vanishes in a puff after 0.65 s while those
// behind move up one slot 0.3 s apart. It publishes the queue's pixel scale for the cards.
//
// Slot records, not figures, move between slots; a walk-in still waiting for its turn goes
// to its record wherever that record stands by then. A customer served while the queue is
// still moving leaves when the move ends. Main thread only; the timed steps are tasks on the
// frame loop owned by the controller.
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "core/utils/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/tasks/Task.h"
#include "orders/model/CustomerOrderData.h"
#include "orders/queue/IQueueMorbleVisual.h"

namespace engine {
class Camera;
class GameObject;
class RenderTarget;
class Transform;
}  // namespace engine
namespace engine::ui {
class Image;
class RectTransform;
}  // namespace engine::ui

namespace Drevikon::Orders {

class CustomerOrderService;

class CustomerOrderQueue3DController final : public engine::Component {
public:
    static constexpr int SlotCount = 3;
    static constexpr float DefaultWalkSpeed = 3.2f;
    static constexpr float DefaultFacingFrontAngle = 180.0f;
    static constexpr float DefaultFacingLeftAngle = -90.0f;
    static constexpr float FallbackPixelsPerMeter = 111.11f;
    static constexpr float StaggerDelaySeconds = 1.0f;
    static constexpr float DepartActionSeconds = 0.65f;
    static constexpr float ShiftStepSeconds = 0.3f;
    static constexpr float PuffLifetimeSeconds = 2.0f;
    static constexpr float FigureScale = 0.9f;
    static constexpr const char* LayerName = "CustomerQueue";
    static constexpr const char* FallbackStarterTemplate = "Prefabs/Characters/Starters/Tobbo_Starter_Avatar";
    static constexpr const char* PuffTemplate = "Prefabs/Orders/CustomerDepartPuff";

    // The live controller, or none.
    static CustomerOrderQueue3DController* Instance();
    // Interface units per world unit at the viewport's current height.
    static float PixelsPerMeter();
    static void SetPixelsPerMeter(float value);

    // Makes the picture the camera draws into (width and height in pixels); the game binds its
    // renderer's. None: the camera draws nowhere.
    using RenderTargetSource = std::function<std::shared_ptr<engine::RenderTarget>(int width, int height)>;
    static void SetRenderTargetSource(RenderTargetSource source);

    // The stage in the world (slot, shopkeeper and spawn anchors, the camera over them) and,
    // when a viewport is given, the picture filling it. The puff template is registered.
    static CustomerOrderQueue3DController& Build(engine::ui::RectTransform* viewport);
    static void RegisterTemplates();

    // The template a customer id draws from count templates: |id mod count|.
    static size_t TemplateIndexFor(std::int64_t id, size_t count);

    bool IsShiftingQueue() const { return _isShiftingQueue; }
    // The camera draws when asked and 3D rendering is on (the creature roster turns it off
    // while it shows its own 3D page).
    void SetCameraEnabled(bool isEnabled);
    CustomerOrderPtr GetOrderAtSlot(int slot) const;
    bool IsSlotOccupied(int slot) const;
    engine::Transform* GetMorbleTransformAtSlot(int slot) const;
    // The figure of a slot (tests and the cards).
    IQueueMorbleVisual* VisualAt(int slot) const;
    size_t ExitingCount() const { return _exitingVisuals.size(); }

    // Scene references (Build sets them; a test may set its own).
    engine::Handle<engine::GameObject> anchorsContainer;
    std::array<engine::Handle<engine::GameObject>, SlotCount> slotAnchors;
    engine::Handle<engine::GameObject> shopkeeperAnchor;
    engine::Handle<engine::GameObject> spawnAnchor;
    engine::Handle<engine::Camera> queueCamera;
    engine::Handle<engine::ui::RectTransform> queueViewportRect;
    engine::Handle<engine::ui::Image> queueViewportImage;
    // Template paths of the starter figures used when no 3D build is possible.
    std::vector<std::string> starterAvatarTemplates;
    std::string departPoofTemplate;
    // Settings.
    float walkSpeed = DefaultWalkSpeed;
    float facingFrontAngle = DefaultFacingFrontAngle;
    float facingLeftAngle = DefaultFacingLeftAngle;
    // The slot anchors stand under the thirds of the viewport's width, so each customer stands
    // under its card.
    bool anchorsFollowViewport = false;
    // Interface units along the viewport's top that the cards cover: the camera then frames the
    // customers whole in the band under them, however low the viewport is.
    float coveredTopUnits = 0.0f;

    Blendora::Core::Utils::Event<int, CustomerOrderPtr> OnCustomerArrivedAtSlot;
    Blendora::Core::Utils::Event<int, int, CustomerOrderPtr> OnCustomerShiftedSlot;
    Blendora::Core::Utils::Event<int> OnCustomerDepartedSlot;
    Blendora::Core::Utils::Event<int> OnQueueShiftCompleted;

protected:
    void awake() override;
    void start() override;
    void lateUpdate() override;
    void onDestroy() override;

private:
    struct ActiveSlot {
        int SlotIndex = -1;
        CustomerOrderPtr Order;
        std::unique_ptr<IQueueMorbleVisual> Visual;
        bool IsAtSlot = false;
        bool IsExiting = false;
    };
    using SlotPtr = std::shared_ptr<ActiveSlot>;
    struct SpawnQueueRequest {
        std::weak_ptr<ActiveSlot> Record;
        std::string OrderId;
        bool Immediate = false;
    };

    engine::Task<> InitializeQueueAsync();
    void SyncExistingOrders();
    void HandleOrderAdded(const CustomerOrderPtr& order);
    engine::Task<> HandleOrderAddedAsync(CustomerOrderPtr order);
    void HandleOrderFulfilled(const CustomerOrderPtr& order);
    void HandleActiveOrdersChanged();
    void EnqueueMorbleForSlot(int slotIndex, const CustomerOrderPtr& order, bool immediatePlacement);
    engine::Task<> ProcessSpawnQueueAsync();
    void ExecuteSpawnMorble(const SlotPtr& record, bool immediatePlacement);
    std::unique_ptr<IQueueMorbleVisual> CreateVisualInstance(const CustomerModel& customer, glm::vec3 spawnPosition);
    engine::Task<> WalkToSlotRoutine(SlotPtr record);
    engine::Task<> DepartAndShiftQueue(int fulfilledSlotIndex);
    engine::Task<> DepartMorbleRoutine(SlotPtr departing);
    engine::Task<> DestroyLater(engine::Handle<engine::GameObject> object, float seconds);
    void StartNextPendingDeparture();
    void ClearSlot(int slot);
    void ClearAllVozerud();
    void SyncViewportAspect();
    void SyncPicture();
    void PlaceAnchorsForWidth(float width);
    void Unsubscribe();
    int SlotOfOrder(const std::string& orderId) const;
    bool HoldsOrder(const std::string& orderId) const;
    int QueueLayer() const;
    glm::vec3 AnchorPosition(int slot, bool& set) const;

    // Own state (not saved; the orders are):
    std::array<SlotPtr, SlotCount> _slots{};
    std::vector<std::unique_ptr<IQueueMorbleVisual>> _exitingVisuals;
    std::deque<SpawnQueueRequest> _spawnQueue;
    std::deque<std::string> _pendingDepartures;  // order ids served while the queue moved
    std::vector<std::string> _waitingWalkIns;     // order ids whose walk-in waits for a move to end
    bool _isProcessingSpawnQueue = false;
    bool _isShiftingQueue = false;
    bool _cameraWanted = true;
    float _lastViewportWidth = -1.0f;
    float _lastViewportHeight = -1.0f;
    std::shared_ptr<engine::RenderTarget> _picture;
    CustomerOrderService* _service = nullptr;
    Blendora::Core::Utils::EventToken _addedToken = 0;
    Blendora::Core::Utils::EventToken _fulfilledToken = 0;
    Blendora::Core::Utils::EventToken _changedToken = 0;
};

}  // namespace Drevikon::Orders
