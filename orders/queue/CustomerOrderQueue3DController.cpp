/*
 * Shows the active orders as a row of figures on a stage of their own, drawn by an orthographic
 * camera into a picture in the UI. Service events fill _slots; a filled slot queues a spawn
 * request, and its figure then stands at once or walks in. A served order leaves through
 * DepartAndShiftQueue, which moves later records up one by one. While _isShiftingQueue is set,
 * additions wait, departures are put aside and list matching is skipped. Coroutines hold the
 * shared slot record, not a slot number, because a record can change slot or be retired while they
 * wait.
 */
#include "orders/queue/CustomerOrderQueue3DController.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/globals/GlobalResets.h"
#include "engine/log/Log.h"
#include "engine/mesh/Material.h"
#include "engine/mesh/Primitives.h"
#include "engine/render/RenderTarget.h"
#include "engine/render3d/Camera.h"
#include "engine/render3d/MeshFilter.h"
#include "engine/render3d/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/SceneManager.h"
#include "engine/tasks/Awaiters.h"
#include "engine/tasks/Tasks.h"
#include "engine/time/Time.h"
#include "engine/ui/UI.h"
#include "mixer/catalog/MorbleInstantiationParams.h"
#include "mixer/factory/MorbleCharacter3D.h"
#include "mixer/factory/MorbleFactory.h"
#include "orders/queue/MixerMorbleVisual.h"
#include "orders/queue/StarterPrefabMorbleVisual.h"
#include "orders/service/CustomerOrderService.h"
#include "roster/services/MorbleRenderModeService.h"

namespace Drevikon::Orders {

using engine::GameObject;

namespace {

// Hands out the pointer itself by reference, so awake and onDestroy can write it.
CustomerOrderQueue3DController*& liveInstance() {
    static CustomerOrderQueue3DController* instance = nullptr;
    return instance;
}

float& pixelsPerMeter() {
    static float value = CustomerOrderQueue3DController::FallbackPixelsPerMeter;
    return value;
}

CustomerOrderQueue3DController::RenderTargetSource& renderTargetSource() {
    static CustomerOrderQueue3DController::RenderTargetSource source;
    return source;
}

// Where the queue stands in the world: far above the mall, so no other camera meets it.
constexpr glm::vec3 StageOrigin{0.0f, 200.0f, 0.0f};
// In world space, unlike the anchors' local positions, so it repeats the stage's height of 200.
constexpr glm::vec3 FallbackSpawn{7.8f, 200.0f, 0.0f};
// The camera looks at the stage from the front; its picture's lower part shows the customers,
// the cards stand over its upper part.
constexpr float CameraOrthographicSize = 1.6f;
constexpr float CameraHeight = 1.45f;
constexpr float CameraDistance = 10.0f;
// A walk ends this close to its anchor, and the figure is then put exactly on it.
constexpr float ArriveDistance = 0.05f;
// World height a standing customer needs, with a margin, and the margin under its feet.
constexpr float FigureBand = 1.4f;
constexpr float FootMargin = 0.1f;
constexpr int MaxPictureSide = 4096;

glm::quat yaw(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)); }

// A scaled delta of 0, as in a paused game, falls back to the unscaled one, so walks go on instead
// of freezing.
float frameSeconds() {
    const float scaled = engine::Time::deltaTime();
    return scaled > 0.0f ? scaled : engine::Time::unscaledDeltaTime();
}

// Less than half a unit of difference counts as no change.
bool tooClose(float a, float b) { return std::abs(a - b) < 0.5f; }

}  // namespace

CustomerOrderQueue3DController* CustomerOrderQueue3DController::Instance() {
    auto* live = liveInstance();
    // A destroyed controller can sit in the static pointer until its onDestroy has run; callers
    // get null meanwhile.
    return live && !live->destroyed() ? live : nullptr;
}

float CustomerOrderQueue3DController::PixelsPerMeter() { return pixelsPerMeter(); }
void CustomerOrderQueue3DController::SetPixelsPerMeter(float value) { pixelsPerMeter() = value; }

void CustomerOrderQueue3DController::SetRenderTargetSource(RenderTargetSource source) {
    renderTargetSource() = std::move(source);
}

// The same id gets the same index as long as the count stays: with 6 templates, 1004 gives 1004 %
// 6 = 2, and -7 has the remainder -1 and gives 1.
size_t CustomerOrderQueue3DController::TemplateIndexFor(std::int64_t id, size_t count) {
    if (count == 0) return 0;
    // The remainder first: its size is below count, so no absolute value of the smallest id.
    const std::int64_t remainder = id % static_cast<std::int64_t>(count);
    return static_cast<size_t>(remainder < 0 ? -remainder : remainder);
}

void CustomerOrderQueue3DController::RegisterTemplates() {
    // Build calls this each time, so a template already registered is left alone.
    if (engine::Templates::has(PuffTemplate)) return;
    engine::Templates::registerTemplate(PuffTemplate, [](GameObject& root) {
        // Static, so the mesh and the material are made with the first puff and shared by later
        // ones.
        static const auto mesh = engine::Primitives::box({1, 1, 1}, "CustomerPuff");
        static const auto cloud = [] {
            auto material = std::make_shared<engine::Material>("CustomerPuff", "Lit/Standard");
            material->setColor("_BaseColor", {0.96f, 0.94f, 1.0f, 1.0f});
            return material;
        }();
        const glm::vec3 puffs[] = {{0, 0.35f, 0}, {-0.3f, 0.2f, 0.1f}, {0.3f, 0.25f, -0.1f}, {0.05f, 0.65f, 0.05f},
                                   {-0.15f, 0.5f, -0.2f}};
        for (size_t i = 0; i < std::size(puffs); ++i) {
            auto& part = GameObject::create("Puff_" + std::to_string(i), &root);
            part.transform().setLocalPosition(puffs[i]);
            part.transform().setLocalScale(glm::vec3(i == 0 ? 0.5f : 0.32f));
            part.add<engine::MeshFilter>(mesh);
            part.add<engine::MeshRenderer>(std::vector<std::shared_ptr<engine::Material>>{cloud});
        }
    });
}

CustomerOrderQueue3DController& CustomerOrderQueue3DController::Build(engine::ui::RectTransform* viewport) {
    RegisterTemplates();
    auto& root = GameObject::create("CustomerOrderQueue3D");
    root.transform().setLocalPosition(StageOrigin);
    // Kept inactive until the anchors, camera and settings are wired, because awake reads them;
    // the activation at the end lets it run with everything in place.
    root.setActive(false);
    auto& anchors = GameObject::create("SlotAnchors", &root);
    std::array<GameObject*, SlotCount> slots{};
    for (int i = 0; i < SlotCount; ++i) {
        slots[static_cast<size_t>(i)] = &GameObject::create("Slot_" + std::to_string(i), &anchors);
        // Slot 0 stands at x = -1.85 and slot 1 at 0. This spacing holds until the viewport has a
        // size and PlaceAnchorsForWidth replaces it.
        slots[static_cast<size_t>(i)]->transform().setLocalPosition({-1.85f + 1.85f * static_cast<float>(i), 0, 0});
    }
    auto& shopkeeper = GameObject::create("ShopkeeperAnchor", &root);
    shopkeeper.transform().setLocalPosition({-3.2f, 0, -1.0f});
    auto& spawn = GameObject::create("SpawnAnchor", &root);
    spawn.transform().setLocalPosition({4.6f, 0, 0});

    auto& cameraObject = GameObject::create("CustomerQueueCamera", &root);
    cameraObject.transform().setLocalPosition({0, CameraHeight, CameraDistance});
    auto& camera = cameraObject.add<engine::Camera>();
    camera.projection = engine::CameraProjection::Orthographic;
    camera.orthographicSize = CameraOrthographicSize;
    camera.clearFlags = engine::CameraClearFlags::SolidColor;
    camera.backgroundColor = {0.0f, 0.0f, 0.0f, 0.0f};  // the area's own backdrop shows through
    camera.nearClip = 0.1f;
    camera.farClip = 40.0f;
    camera.depth = -10.0f;

    auto& controller = root.add<CustomerOrderQueue3DController>();
    controller.anchorsContainer = anchors.handle();
    for (int i = 0; i < SlotCount; ++i) controller.slotAnchors[static_cast<size_t>(i)] = slots[static_cast<size_t>(i)]->handle();
    controller.shopkeeperAnchor = shopkeeper.handle();
    controller.spawnAnchor = spawn.handle();
    controller.queueCamera = camera.handleAs<engine::Camera>();
    controller.departPoofTemplate = PuffTemplate;
    // Our camera looks along -z: a figure faces it unturned and walks left at -90.
    controller.facingFrontAngle = 0.0f;
    controller.anchorsFollowViewport = true;
    if (viewport) {
        controller.queueViewportRect = viewport->handleAs<engine::ui::RectTransform>();
        auto& picture = engine::ui::createChild(viewport->gameObject(), "CustomerQueuePicture");
        picture.get<engine::ui::RectTransform>()->stretch();
        auto& image = picture.add<engine::ui::Image>(engine::ui::Color::white());
        // The picture covers the whole viewport, so it must not catch the pointer. It stays
        // disabled until SyncPicture has a render target to show.
        image.setRaycastTarget(false);
        image.setEnabled(false);
        controller.queueViewportImage = image.handleAs<engine::ui::Image>();
    }
    root.setActive(true);
    return controller;
}

void CustomerOrderQueue3DController::awake() {
    // A second controller destroys its own object and leaves the live one registered.
    if (Instance() && Instance() != this) {
        gameObject().destroy();
        return;
    }
    liveInstance() = this;
    // Slot positions are meant relative to the stage itself, so an offset or turn of their
    // container is taken out. Without a container handle, the first slot's parent is taken for it.
    if (GameObject* anchors = anchorsContainer.lock()) {
        anchors->transform().setLocalPosition({0, 0, 0});
        anchors->transform().setLocalRotation(glm::quat(1, 0, 0, 0));
    } else if (GameObject* first = slotAnchors[0].lock(); first && first->parent()) {
        first->parent()->transform().setLocalPosition({0, 0, 0});
        first->parent()->transform().setLocalRotation(glm::quat(1, 0, 0, 0));
    }
    if (GameObject* shopkeeper = shopkeeperAnchor.lock()) shopkeeper->transform().setLocalRotation(yaw(180.0f));
    const int layer = engine::Layers::nameToLayer(LayerName);
    // Without that layer the objects keep theirs and the camera keeps its mask; QueueLayer then
    // gives 0 for the figures.
    if (layer < 0) return;
    gameObject().setLayerRecursively(layer);
    if (auto* camera = queueCamera.lock()) camera->cullingMask = engine::Camera::layerBit(layer);
}

void CustomerOrderQueue3DController::start() { engine::Tasks::run(InitializeQueueAsync(), handle()); }

int CustomerOrderQueue3DController::QueueLayer() const {
    const int layer = engine::Layers::nameToLayer(LayerName);
    return layer < 0 ? 0 : layer;
}

engine::Task<> CustomerOrderQueue3DController::InitializeQueueAsync() {
    // The service may come up after the queue, so nothing is subscribed until it exists and is
    // initialised.
    auto ready = engine::waitUntil([] {
        auto* service = CustomerOrderService::Instance();
        return service && service->IsInitialized();
    });
    co_await ready;
    // Fetched again, since the pointer seen by the condition was not kept; it also serves
    // Unsubscribe as the record of whom the tokens belong to.
    _service = CustomerOrderService::Instance();
    if (!_service) co_return;
    // No wait lies between subscribing and the sync below, so no order can arrive unseen between
    // the two.
    _addedToken = _service->OnOrderAdded.add([this](CustomerOrderPtr order) { HandleOrderAdded(order); });
    _fulfilledToken = _service->OnOrderFulfilled.add([this](CustomerOrderPtr order) { HandleOrderFulfilled(order); });
    _changedToken = _service->OnActiveOrdersChanged.add([this] { HandleActiveOrdersChanged(); });
    SyncExistingOrders();
}

void CustomerOrderQueue3DController::SyncExistingOrders() {
    if (!_service) return;
    const auto& orders = _service->ActiveOrders();
    for (int i = 0; i < static_cast<int>(std::min<size_t>(orders.size(), SlotCount)); ++i) {
        const auto& order = orders[static_cast<size_t>(i)];
        const SlotPtr& slot = _slots[static_cast<size_t>(i)];
        // Order i of the list belongs to slot i. A slot already showing that order id keeps its
        // figure; others are filled without a walk, since these orders were there before the
        // queue.
        if (!slot || !slot->Order || !order || slot->Order->OrderId != order->OrderId)
            EnqueueMorbleForSlot(i, order, true);
    }
}

int CustomerOrderQueue3DController::SlotOfOrder(const std::string& orderId) const {
    for (int i = 0; i < SlotCount; ++i)
        if (const SlotPtr& slot = _slots[static_cast<size_t>(i)]; slot && slot->Order && slot->Order->OrderId == orderId)
            return i;
    return -1;
}

bool CustomerOrderQueue3DController::HoldsOrder(const std::string& orderId) const { return SlotOfOrder(orderId) >= 0; }

void CustomerOrderQueue3DController::HandleOrderAdded(const CustomerOrderPtr& order) {
    engine::Tasks::run(HandleOrderAddedAsync(order), handle());
}

engine::Task<> CustomerOrderQueue3DController::HandleOrderAddedAsync(CustomerOrderPtr order) {
    // Noted before the wait, so HandleActiveOrdersChanged knows this order will walk in and does
    // not place it at its slot at once.
    if (order) _waitingWalkIns.push_back(order->OrderId);
    // During a move, records change slots over several frames, and a slot that looks free may be
    // the next one to be filled.
    while (_isShiftingQueue) {
        auto frame = engine::nextFrame();
        co_await frame;
    }
    if (order) std::erase(_waitingWalkIns, order->OrderId);
    // Placed meanwhile (the list was matched while this walk-in waited): one figure per order.
    if (!order || HoldsOrder(order->OrderId)) co_return;
    // Takes the first free slot. With none free, the order gets no figure here.
    for (int i = 0; i < SlotCount; ++i)
        if (!_slots[static_cast<size_t>(i)]) {
            EnqueueMorbleForSlot(i, order, false);
            co_return;
        }
}

void CustomerOrderQueue3DController::HandleOrderFulfilled(const CustomerOrderPtr& order) {
    if (!order) return;
    const int slot = SlotOfOrder(order->OrderId);
    // The order has no record in the queue, so there is nobody to send away.
    if (slot < 0) return;
    // Served while the queue still moves: that customer leaves once the move is over, rather
    // than standing on with an order nobody can deliver any more.
    if (_isShiftingQueue) {
        _pendingDepartures.push_back(order->OrderId);
        return;
    }
    engine::Tasks::run(DepartAndShiftQueue(slot), handle());
}

void CustomerOrderQueue3DController::HandleActiveOrdersChanged() {
    // During a move, slot numbers and list positions do not match, so orders would land on the
    // wrong figures. StartNextPendingDeparture calls this again once the move and the departures
    // put aside are done.
    if (!_service || _isShiftingQueue) return;
    const auto& orders = _service->ActiveOrders();
    const int count = static_cast<int>(std::min<size_t>(orders.size(), SlotCount));
    for (int i = 0; i < count; ++i) {
        const auto& order = orders[static_cast<size_t>(i)];
        // An empty slot is filled only if its order stands nowhere yet, no served customer still
        // waits to leave and no walk-in for it is on the way. Each of these would otherwise give a
        // second figure or a wrong slot.
        if (SlotPtr& slot = _slots[static_cast<size_t>(i)]) {
            slot->Order = order;
        } else if (order && !HoldsOrder(order->OrderId) && _pendingDepartures.empty() &&
                   std::find(_waitingWalkIns.begin(), _waitingWalkIns.end(), order->OrderId) == _waitingWalkIns.end()) {
            // An order that came without a walk-in (a restored list) stands at its slot at once.
            EnqueueMorbleForSlot(i, order, true);
        }
    }
    // A shorter list leaves no customer standing for an order that is gone.
    for (int i = count; i < SlotCount; ++i)
        if (const SlotPtr& slot = _slots[static_cast<size_t>(i)]; slot && !slot->IsExiting) ClearSlot(i);
}

void CustomerOrderQueue3DController::ClearSlot(int slot) {
    // Moved out first, so the slot is already free while the figure is disposed of.
    SlotPtr record = std::move(_slots[static_cast<size_t>(slot)]);
    if (!record) return;
    // A walk routine may still hold this record; it stops at the flag or the missing figure when
    // it next wakes.
    record->IsExiting = true;
    if (record->Visual) record->Visual->Dispose();
    record->Visual.reset();
}

void CustomerOrderQueue3DController::EnqueueMorbleForSlot(int slotIndex, const CustomerOrderPtr& order,
                                                          bool immediatePlacement) {
    if (slotIndex < 0 || slotIndex >= SlotCount) return;
    ClearSlot(slotIndex);
    // The record takes the slot at once, before it has a figure, so the next order looks for
    // another slot. The figure follows from the spawn queue.
    auto record = std::make_shared<ActiveSlot>();
    record->SlotIndex = slotIndex;
    record->Order = order;
    record->IsAtSlot = immediatePlacement;
    _slots[static_cast<size_t>(slotIndex)] = record;
    // The request remembers the order id besides the record, so a record that was cleared or given
    // another order meanwhile is recognised when its turn comes.
    _spawnQueue.push_back({record, order ? order->OrderId : std::string(), immediatePlacement});
    // A processor already running reaches the new request by itself; a second one would break the
    // stagger between walk-ins.
    if (!_isProcessingSpawnQueue) engine::Tasks::run(ProcessSpawnQueueAsync(), handle());
}

engine::Task<> CustomerOrderQueue3DController::ProcessSpawnQueueAsync() {
    if (_isProcessingSpawnQueue) co_return;
    _isProcessingSpawnQueue = true;
    while (!_spawnQueue.empty()) {
        SpawnQueueRequest request = std::move(_spawnQueue.front());
        _spawnQueue.pop_front();
        // The record, wherever it stands now: a move up takes its walk-in with it.
        SlotPtr record = request.Record.lock();
        if (!record || !record->Order || record->Order->OrderId != request.OrderId || record->IsExiting) continue;
        // A record that no longer sits in its own slot has been replaced there and gets no figure.
        if (record->SlotIndex < 0 || _slots[static_cast<size_t>(record->SlotIndex)] != record) continue;
        ExecuteSpawnMorble(record, request.Immediate);
        // The processor stays busy for the stagger after a walk-in, so the next one asked for
        // meanwhile waits its turn instead of starting at once beside it.
        if (!request.Immediate) {
            auto stagger = engine::delay(StaggerDelaySeconds);
            co_await stagger;
        }
    }
    _isProcessingSpawnQueue = false;
}

// The flag tells a missing anchor from one standing at the world origin, since both yield the zero
// vector.
glm::vec3 CustomerOrderQueue3DController::AnchorPosition(int slot, bool& set) const {
    GameObject* anchor = slot >= 0 && slot < SlotCount ? slotAnchors[static_cast<size_t>(slot)].lock() : nullptr;
    set = anchor != nullptr;
    return anchor ? anchor->transform().position() : glm::vec3(0.0f);
}

void CustomerOrderQueue3DController::ExecuteSpawnMorble(const SlotPtr& record, bool immediatePlacement) {
    if (!record || !record->Order) return;
    const int s = record->SlotIndex;
    bool anchorSet = false;
    const glm::vec3 anchor = AnchorPosition(s, anchorSet);
    // A customer placed at once starts on its anchor. A walk-in, or one whose anchor is missing,
    // starts at the spawn point, and this fallback stays only when that is gone too.
    glm::vec3 spawn = FallbackSpawn;
    if (immediatePlacement && anchorSet)
        spawn = anchor;
    else if (GameObject* point = spawnAnchor.lock())
        spawn = point->transform().position();
    // An order without a customer uses this default model; its empty genes rule out the 3D
    // character, so it gets a starter figure.
    const CustomerModel guest;
    auto figure = CreateVisualInstance(record->Order->Customer ? *record->Order->Customer : guest, spawn);
    // The record stays without a figure, so the slot remains taken, but no arrival is announced.
    if (!figure) return;
    record->Visual = std::move(figure);
    record->IsAtSlot = immediatePlacement;
    if (immediatePlacement) {
        record->Visual->SetRotation(facingFrontAngle);
        record->Visual->PlayIdle();
        // Walk-ins raise the same event later, from WalkToSlotRoutine, once they have reached the
        // slot.
        OnCustomerArrivedAtSlot.raise(s, record->Order);
        return;
    }
    engine::Tasks::run(WalkToSlotRoutine(record), handle());
}

std::unique_ptr<IQueueMorbleVisual> CustomerOrderQueue3DController::CreateVisualInstance(const CustomerModel& customer,
                                                                                         glm::vec3 spawnPosition) {
    using Halvane::MorbleMixer3D::MorbleCharacter3D;
    using Halvane::MorbleMixer3D::MorbleFactory;
    const int layer = QueueLayer();
    const std::string& genes = customer.Genes;
    // Genes need the "0x" prefix and at least 11 characters to be tried at all; the rest go
    // straight to a starter figure.
    const bool try3D = Vozerud::Services::MorbleRenderModeService::Instance().ShouldRender3D() && MorbleFactory::Default() &&
                       genes.size() > 10 && genes.rfind("0x", 0) == 0;
    if (try3D) {
        // An exception from building the character ends here with a warning, and the customer
        // still gets a starter figure.
        try {
            Halvane::MorbleMixer3D::MorbleInstantiationParams params;
            params.combineMeshes = false;  // customers keep their parts apart
            auto character = MorbleCharacter3D::FromGenes(genes, &params);
            if (character && character->Root()) {
                GameObject& root = *character->Root();
                root.setName("Customer_Morble_" + std::to_string(customer.MorbleId));
                root.setParent(&gameObject(), true);
                root.transform().setPosition(spawnPosition);
                root.transform().setLocalRotation(yaw(facingFrontAngle));
                root.transform().setLocalScale(glm::vec3(FigureScale));
                // The children need the layer as well, because the queue's camera draws only that
                // one.
                root.setLayerRecursively(layer);
                return std::make_unique<MixerMorbleVisual>(std::move(character));
            }
        } catch (const std::exception& error) {
            engine::Log::warning("[CustomerOrderQueue3DController] MorbleCharacter3D fallback for " +
                                 std::to_string(customer.MorbleId) + ": " + error.what());
        }
    }
    // The starter template is picked by id, so a customer looks the same at each visit. An empty
    // or unregistered path leads to FallbackStarterTemplate, and without that there is no figure
    // at all.
    GameObject* figure = nullptr;
    if (!starterAvatarTemplates.empty()) {
        const std::string& path = starterAvatarTemplates[TemplateIndexFor(customer.MorbleId, starterAvatarTemplates.size())];
        if (!path.empty() && engine::Templates::has(path)) {
            figure = engine::Templates::instantiate(path, &gameObject());
            if (figure)
                figure->setName("Customer_Starter_" + std::to_string(customer.MorbleId) + "_" + customer.CleanName());
        }
    }
    if (!figure) {
        if (!engine::Templates::has(FallbackStarterTemplate)) return nullptr;
        figure = engine::Templates::instantiate(FallbackStarterTemplate, &gameObject());
        if (!figure) return nullptr;
        figure->setName("Customer_TobboFallback_" + std::to_string(customer.MorbleId));
    }
    figure->transform().setPosition(spawnPosition);
    figure->transform().setLocalRotation(glm::quat(1, 0, 0, 0));
    figure->transform().setLocalScale(glm::vec3(FigureScale));
    figure->setLayerRecursively(layer);
    return std::make_unique<StarterPrefabMorbleVisual>(*figure);
}

engine::Task<> CustomerOrderQueue3DController::WalkToSlotRoutine(SlotPtr record) {
    if (!record || !record->Visual || !record->Visual->Root()) co_return;
    bool anchorSet = false;
    AnchorPosition(record->SlotIndex, anchorSet);
    // With no anchor there is nowhere to go: the figure stays where it was spawned and the slot is
    // not marked as reached.
    if (!anchorSet) co_return;
    record->Visual->PlayWalk();
    record->Visual->SetRotation(facingLeftAngle);
    // Tested anew after each frame, since the slot may be cleared or the figure taken over by
    // DepartMorbleRoutine during the wait.
    while (!record->IsExiting && record->Visual && record->Visual->Root()) {
        GameObject* root = record->Visual->Root();
        // Read again each frame from the record's current slot, so a customer still walking in
        // heads for its new place after a move up and follows anchors moved by a resized viewport.
        const glm::vec3 target = AnchorPosition(record->SlotIndex, anchorSet);
        const glm::vec3 at = root->transform().position();
        const glm::vec3 toTarget = target - at;
        const float distance = glm::length(toTarget);
        const float stepLength = walkSpeed * frameSeconds();
        // A step at least as long as the rest lands on the target instead of passing it, and a
        // distance of 0 is caught before the division. With 0.5 left and a step of 0.02, toTarget
        // / 0.5 has length 1 and the figure moves 0.02.
        const glm::vec3 next = distance <= stepLength || distance <= 0.0f ? target : at + toTarget / distance * stepLength;
        root->transform().setPosition(next);
        if (glm::length(target - next) < ArriveDistance) {
            root->transform().setPosition(target);
            break;
        }
        auto frame = engine::nextFrame();
        co_await frame;
    }
    // The loop also ends when the customer was retired or lost its figure, and then no arrival may
    // be announced.
    if (record->IsExiting || !record->Visual || !record->Visual->Root()) co_return;
    record->IsAtSlot = true;
    record->Visual->SetRotation(facingFrontAngle);
    record->Visual->PlayIdle();
    OnCustomerArrivedAtSlot.raise(record->SlotIndex, record->Order);
}

engine::Task<> CustomerOrderQueue3DController::DepartAndShiftQueue(int f) {
    if (_isShiftingQueue || f < 0 || f >= SlotCount) co_return;
    // Set before the first event and the first wait, so handlers called from them already see the
    // queue as moving.
    _isShiftingQueue = true;
    // However the routine ends (its owner gone, an error), the queue is not left marked moving.
    struct ClearFlag {
        // A handle rather than a pointer, because the controller may be gone by the time the
        // destructor runs.
        engine::Handle<CustomerOrderQueue3DController> owner;
        bool armed = true;
        ~ClearFlag() {
            if (auto* self = armed ? owner.lock() : nullptr) self->_isShiftingQueue = false;
        }
    } clearFlag{handleAs<CustomerOrderQueue3DController>()};

    // The slot is emptied before the event, so a listener that asks for it finds it free.
    SlotPtr departing = std::move(_slots[static_cast<size_t>(f)]);
    OnCustomerDepartedSlot.raise(f);
    if (departing) {
        // Stops a walk still under way, and makes the spawn queue drop the request of a customer
        // whose figure has not appeared yet.
        departing->IsExiting = true;
        if (departing->Visual) engine::Tasks::run(DepartMorbleRoutine(departing), handle());
    }
    // The same length as the wait in DepartMorbleRoutine, so the others set off about when the
    // figure vanishes.
    auto action = engine::delay(DepartActionSeconds);
    co_await action;
    int lastShiftedOldSlot = -1;
    // Going from front to back keeps the target free: with f = 0, slot 1 moves to 0 first, and
    // only then slot 2 to the emptied 1.
    for (int k = f + 1; k < SlotCount; ++k) {
        SlotPtr record = std::move(_slots[static_cast<size_t>(k)]);
        if (!record) continue;
        record->SlotIndex = k - 1;
        // IsSlotOccupied is false for the new slot until the walk ends, while GetOrderAtSlot
        // already gives the order there.
        record->IsAtSlot = false;
        _slots[static_cast<size_t>(k - 1)] = record;
        lastShiftedOldSlot = k;
        OnCustomerShiftedSlot.raise(k, k - 1, record->Order);
        // A record still without a figure only changes its number; its spawn request follows the
        // record and sends the figure to the new slot.
        if (record->Visual) engine::Tasks::run(WalkToSlotRoutine(record), handle());
        // The pause makes the customers start one after another.
        auto gap = engine::delay(ShiftStepSeconds);
        co_await gap;
    }
    // Reports the old slot of the last customer moved, which is the one now free: departing from
    // slot 0 with slots 1 and 2 filled gives 2. When nobody moved, it is f itself.
    OnQueueShiftCompleted.raise(lastShiftedOldSlot >= 0 ? lastShiftedOldSlot : f);
    // Disarmed before the next departure starts: that one may set the flag again before this
    // coroutine's locals are destroyed, and the destructor would then clear it in the middle of
    // the new move.
    clearFlag.armed = false;
    // Must be cleared first, because StartNextPendingDeparture does nothing and
    // DepartAndShiftQueue returns at once while it is set.
    _isShiftingQueue = false;
    StartNextPendingDeparture();
}

void CustomerOrderQueue3DController::StartNextPendingDeparture() {
    // A departure that starts sets the flag and ends the loop, so one move runs at a time. Orders
    // no longer in a slot are passed over.
    while (!_pendingDepartures.empty() && !_isShiftingQueue) {
        const std::string orderId = std::move(_pendingDepartures.front());
        _pendingDepartures.pop_front();
        // Looked up only now, by order id, because the finished move may have changed the slot
        // since the departure was put aside.
        const int slot = SlotOfOrder(orderId);
        if (slot < 0) continue;
        engine::Tasks::run(DepartAndShiftQueue(slot), handle());
    }
    // Every served customer is gone: the queue matches the orders again.
    if (_pendingDepartures.empty() && !_isShiftingQueue) HandleActiveOrdersChanged();
}

engine::Task<> CustomerOrderQueue3DController::DepartMorbleRoutine(SlotPtr departing) {
    if (!departing || !departing->Visual || !departing->Visual->Root()) co_return;
    departing->Visual->PlayRandomAction();
    // Only a key for finding the figure again. The list can grow, shrink or be cleared during the
    // wait, so an index or iterator would not hold.
    IQueueMorbleVisual* figure = departing->Visual.get();
    // The figure changes owner here: it outlives its slot record, and ClearAllVozerud can still
    // dispose of it.
    _exitingVisuals.push_back(std::move(departing->Visual));
    auto action = engine::delay(DepartActionSeconds);
    co_await action;
    const auto it = std::find_if(_exitingVisuals.begin(), _exitingVisuals.end(),
                                 [figure](const auto& visual) { return visual.get() == figure; });
    // The list was cleared during the wait, and the figure was disposed of with it.
    if (it == _exitingVisuals.end()) co_return;
    if (GameObject* root = (*it)->Root()) {
        // Copied before the figure is disposed of, so the puff appears where it stood.
        const glm::vec3 p = root->transform().position();
        if (!departPoofTemplate.empty() && engine::Templates::has(departPoofTemplate))
            if (GameObject* puff = engine::Templates::instantiate(departPoofTemplate)) {
                puff->transform().setPosition(p);
                puff->transform().setLocalRotation(glm::quat(1, 0, 0, 0));
                // On the queue's own layer: its camera is the one that shows it.
                puff->setLayerRecursively(QueueLayer());
                engine::Tasks::run(DestroyLater(puff->handle(), PuffLifetimeSeconds), handle());
            }
        (*it)->Dispose();
    }
    _exitingVisuals.erase(it);
}

// Takes a handle because the object may be destroyed by someone else during the wait; then nothing
// is left to do.
engine::Task<> CustomerOrderQueue3DController::DestroyLater(engine::Handle<GameObject> object, float seconds) {
    auto wait = engine::delay(seconds);
    co_await wait;
    if (GameObject* gone = object.lock()) gone->destroy();
}

IQueueMorbleVisual* CustomerOrderQueue3DController::VisualAt(int slot) const {
    // Null for a slot out of range, an empty slot and a record whose figure has not been spawned.
    if (slot < 0 || slot >= SlotCount) return nullptr;
    const SlotPtr& record = _slots[static_cast<size_t>(slot)];
    return record ? record->Visual.get() : nullptr;
}

CustomerOrderPtr CustomerOrderQueue3DController::GetOrderAtSlot(int slot) const {
    if (slot < 0 || slot >= SlotCount) return nullptr;
    const SlotPtr& record = _slots[static_cast<size_t>(slot)];
    return record ? record->Order : nullptr;
}

bool CustomerOrderQueue3DController::IsSlotOccupied(int slot) const {
    if (slot < 0 || slot >= SlotCount) return false;
    const SlotPtr& record = _slots[static_cast<size_t>(slot)];
    // A slot merely reserved by a customer on the way does not count. One placed at once counts
    // from the moment it is enqueued.
    return record && record->IsAtSlot;
}

engine::Transform* CustomerOrderQueue3DController::GetMorbleTransformAtSlot(int slot) const {
    IQueueMorbleVisual* visual = VisualAt(slot);
    GameObject* root = visual ? visual->Root() : nullptr;
    return root ? &root->transform() : nullptr;
}

void CustomerOrderQueue3DController::SetCameraEnabled(bool isEnabled) {
    // Remembered because SyncPicture decides anew each frame, from this wish, the viewport's
    // visibility and the render mode.
    _cameraWanted = isEnabled;
    if (auto* camera = queueCamera.lock())
        camera->setEnabled(isEnabled && Vozerud::Services::MorbleRenderModeService::Instance().ShouldRender3D());
}

// Puts each anchor in the middle of its share of the width. With three slots, 900 units at 150 per
// metre are 6 metres: shares of 2, anchors at x = -2, 0 and 2, and the spawn point at 3 + 0.8 =
// 3.8, past the right edge.
void CustomerOrderQueue3DController::PlaceAnchorsForWidth(float width) {
    const float ppm = PixelsPerMeter();
    if (ppm <= 0.0f) return;
    const float third = width / static_cast<float>(SlotCount) / ppm;
    for (int i = 0; i < SlotCount; ++i)
        if (GameObject* anchor = slotAnchors[static_cast<size_t>(i)].lock())
            anchor->transform().setLocalPosition({third * static_cast<float>(i - 1), 0, 0});
    if (GameObject* spawn = spawnAnchor.lock()) spawn->transform().setLocalPosition({width / 2.0f / ppm + 0.8f, 0, 0});
}

void CustomerOrderQueue3DController::SyncViewportAspect() {
    auto* viewport = queueViewportRect.lock();
    auto* camera = queueCamera.lock();
    if (!viewport || !camera) return;
    const glm::vec2 size = viewport->rectSize();
    const float w = size.x, h = size.y;
    // A viewport not laid out yet is not remembered, so the next frame tries again.
    if (w <= 1.0f || h <= 1.0f) return;
    if (tooClose(w, _lastViewportWidth) && tooClose(h, _lastViewportHeight)) return;
    _lastViewportWidth = w;
    _lastViewportHeight = h;
    // The camera sees 2 * orthographicSize over h units, and the uncovered part must show
    // FigureBand. With h = 400 and 250 covered, 1.4 * 400 / (2 * 150) is about 1.87, so the lower
    // 150 units show 1.4. With 100 covered the result is about 0.93, and the minimum of 1.6 holds.
    if (coveredTopUnits > 0.0f && h > coveredTopUnits + 1.0f) {
        // The band under the cards shows the customers whole, feet near its bottom edge.
        camera->orthographicSize = std::max(CameraOrthographicSize, FigureBand * h / (2.0f * (h - coveredTopUnits)));
        // The view's lower edge lies orthographicSize below the camera, so this height keeps it
        // 0.1 under the customers' feet whatever the size.
        camera->transform().setLocalPosition({0, camera->orthographicSize - FootMargin, CameraDistance});
    }
    // The picture's aspect is the viewport's: the camera reads it from its target.
    SetPixelsPerMeter(camera->orthographicSize > 0.01f ? h / (2.0f * camera->orthographicSize) : FallbackPixelsPerMeter);
    // Comes after the new scale is set, because the placing divides by it: a height of 400 at size
    // 1.6 gives 400 / 3.2 = 125 units per metre.
    if (anchorsFollowViewport) PlaceAnchorsForWidth(w);
}

void CustomerOrderQueue3DController::SyncPicture() {
    auto* camera = queueCamera.lock();
    auto* viewport = queueViewportRect.lock();
    if (!camera) return;
    const bool shown = viewport && viewport->gameObject().activeInHierarchy();
    const bool draw = shown && _cameraWanted && Vozerud::Services::MorbleRenderModeService::Instance().ShouldRender3D();
    // Drawn only while the customer area is on screen.
    if (camera->enabled() != (draw && _picture != nullptr)) camera->setEnabled(draw && _picture != nullptr);
    // A hidden viewport keeps its picture, so showing it again at the same size needs no new
    // target.
    if (!shown) return;
    const engine::RectF screen = viewport->screenRect();
    const int width = static_cast<int>(std::lround(screen.width)), height = static_cast<int>(std::lround(screen.height));
    // A viewport not laid out yet (or laid out for a moment at a size no picture needs) waits.
    if (width < 2 || height < 2 || width > MaxPictureSide || height > MaxPictureSide) return;
    // Sides are compared as whole screen pixels, so layout changes below a pixel do not cost a new
    // render target.
    if (_picture && _picture->width() == width && _picture->height() == height) return;
    const auto& source = renderTargetSource();
    if (!source) return;
    // The source may give none; then the image and the camera are switched off below, and the next
    // frame asks again.
    _picture = source(width, height);
    camera->targetTexture = _picture;
    if (auto* image = queueViewportImage.lock()) {
        if (_picture) image->setSprite(engine::Sprite::fromTexture(_picture->texture(), "CustomerQueuePicture"));
        image->setEnabled(_picture != nullptr);
    }
    camera->setEnabled(draw && _picture != nullptr);
}

void CustomerOrderQueue3DController::lateUpdate() {
    // The camera's size is settled first, so a new render target is drawn with the framing that
    // fits it.
    SyncViewportAspect();
    SyncPicture();
}

void CustomerOrderQueue3DController::Unsubscribe() {
    // _service is only compared here, not used, since the service it points to may be gone or
    // replaced. The tokens belong to the service that issued them.
    if (auto* service = CustomerOrderService::Instance(); service && service == _service) {
        service->OnOrderAdded.remove(_addedToken);
        service->OnOrderFulfilled.remove(_fulfilledToken);
        service->OnActiveOrdersChanged.remove(_changedToken);
    }
    _service = nullptr;
}

void CustomerOrderQueue3DController::ClearAllVozerud() {
    _spawnQueue.clear();
    _isProcessingSpawnQueue = false;
    for (int i = 0; i < SlotCount; ++i) ClearSlot(i);
    // Departing figures have left _slots already, so clearing the slots does not reach them.
    for (auto& visual : _exitingVisuals)
        if (visual) visual->Dispose();
    _exitingVisuals.clear();
}

void CustomerOrderQueue3DController::onDestroy() {
    Unsubscribe();
    ClearAllVozerud();
    // A rejected second controller passes through here too and must leave the live one registered.
    if (liveInstance() == this) liveInstance() = nullptr;
}

}  // namespace Drevikon::Orders

namespace {
// Registers at program start what to undo on a reset: the bound target source and the measured
// scale, which are static and outlive a controller.
[[maybe_unused]] const bool kResetRegistered =
    engine::GlobalResets::add(engine::ResetStage::Services, "Drevikon::Orders::CustomerOrderQueue3DController", [] {
        using Drevikon::Orders::CustomerOrderQueue3DController;
        CustomerOrderQueue3DController::SetRenderTargetSource({});
        CustomerOrderQueue3DController::SetPixelsPerMeter(CustomerOrderQueue3DController::FallbackPixelsPerMeter);
    });
}  // namespace
