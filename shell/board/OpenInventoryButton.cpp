/*
 * Runs the storage button: a click opens the inventory window, and a board element dropped on it
 * is stored or sent back. Each end-of-drag message passes through OnEndDragElement, which filters
 * by target, gathers the services, asks Judge for a verdict and then acts on it. Judging, toast
 * texts and animation curves are static functions that use no member state. The pose recorded on
 * waking is the base for both animations and what they restore at the end.
 */
#include "shell/board/OpenInventoryButton.h"

#include <cmath>
#include <numbers>

#include "account/state/GameStateSaveManager.h"
#include "board/field/FieldLogicModel.h"
#include "board/messages/EndDragElementMessage.h"
#include "board/messages/RemoveElementMessage.h"
#include "board/messages/ResetPositionMessage.h"
#include "board/services/inventory/InventoryServiceModel.h"
#include "core/config/elements/ElementConfig.h"
#include "core/di/DiContainer.h"
#include "core/field/IConfigParameters.h"
#include "core/field/IInfoParameters.h"
#include "core/messages/IMessageBus.h"
#include "core/services/IGameSaveService.h"
#include "core/services/IInventoryService.h"
#include "core/services/ILocalizationService.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/tasks/Awaiters.h"
#include "engine/time/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/widgets/Button.h"
#include "shell/board/BoardToast.h"

namespace Drevikon::UI {

using Blendora::Core::FieldElements::FieldElementPtr;
using Blendora::Core::FieldElements::GridPoint;
using Blendora::Core::Messages::IMessageBus;
using Blendora::SimpleDI::DiContainer;

namespace {

// The text under its localisation key when the game has languages, else as written.
std::string localised(const char* key, const std::string& english, const std::vector<std::string>& args = {}) {
    if (auto* languages = DiContainer::TryGet<Blendora::Core::Services::ILocalizationService>()) {
        std::string text = languages->Get(key, args);
        // Getting the key itself back counts as having no translation, so the player sees the
        // English text and not a raw key.
        if (!text.empty() && text != key) return text;
    }
    return english;
}

std::string kindName(const FieldElementPtr& element) {
    // The conditional yields a temporary, which the const reference keeps alive until the function
    // returns.
    const auto& config = element ? element->ConfigParameters() : nullptr;
    if (!config || !config->ElementConfig()) return "";
    return config->ElementConfig()->CommonSettings.Name;
}

}  // namespace

// The order decides which reason the player reads: a blocked element dropped on a full storage is
// reported as locked, not as lacking room. An element without info parameters counts as not
// blocked.
OpenInventoryButton::Verdict OpenInventoryButton::Judge(const FieldElementPtr& element, bool storageFull) {
    if (!element) return Verdict::NoElement;
    if (element->InfoParameters() && element->InfoParameters()->IsBlocked()) return Verdict::Blocked;
    if (storageFull) return Verdict::Full;
    return Verdict::Store;
}

std::string OpenInventoryButton::ToastFor(Verdict verdict, const std::string& name) {
    switch (verdict) {
        case Verdict::NoElement: return "";
        case Verdict::Blocked: return localised("INVENTORY_LOCKED_ITEM", "Locked item cannot be stored!");
        case Verdict::Full: return localised("INVENTORY_FULL", "Storage is full! Tap to expand.");
        case Verdict::Store: {
            const std::string shown = name.empty() ? std::string("Item") : name;
            // The name goes in twice: joined into the English fallback, and as an argument for the
            // translated text.
            return localised("INVENTORY_STORED", "Stored " + shown + " in Storage!", {shown});
        }
    }
    return "";
}

// A sine whose swing shrinks linearly to nothing: about 10.6 units at 0.035 s and 0 at 0.3 s, so
// the button ends where it began.
float OpenInventoryButton::ShakeOffset(float t) { return std::sin(45.0f * t) * 12.0f * (1.0f - t / ShakeSeconds); }

// Half a sine wave: the factor is 1 at the start, 1.25 at 0.11 s and 1 again at 0.22 s.
float OpenInventoryButton::BounceFactor(float t) {
    return 1.0f + 0.25f * std::sin(std::numbers::pi_v<float> * t / BounceSeconds);
}

void OpenInventoryButton::awake() {
    _button = engine::handleTo(gameObject().get<engine::ui::Button>());
    if (auto* button = _button.lock()) {
        auto self = handleAs<OpenInventoryButton>();
        _clickListener = button->onClick().addListener([self] {
            if (auto* storage = self.lock()) storage->OnClick();
        });
    }
    // Must be read while the button is at rest, since ResetPose puts back exactly these values.
    _originalScale = transform().localScale();
    if (auto* rect = gameObject().get<engine::ui::RectTransform>()) _originalPosition = rect->anchoredPosition();
}

void OpenInventoryButton::start() { engine::Tasks::run(BindMessageBusAsync(), handle()); }

engine::Task<> OpenInventoryButton::BindMessageBusAsync() {
    auto busReady = engine::waitUntil([] { return DiContainer::Has<IMessageBus>(); });
    // Drops are not heard until this wait ends, while clicks already work because they do not use
    // the bus.
    co_await busReady;
    _messageBus = DiContainer::TryGet<IMessageBus>();
    if (_messageBus)
        _subscriptions += _messageBus->AddListener<Blendora::Game::Messages::EndDragElementMessage>(
            this, &OpenInventoryButton::OnEndDragElement);
}

void OpenInventoryButton::onDestroy() {
    // The id is kept so that only this component's listener is removed; 0 stands for none.
    if (auto* button = _button.lock(); button && _clickListener) button->onClick().removeListener(_clickListener);
    _clickListener = 0;
    _subscriptions.Clear();
    _animRoutine.cancel();
}

void OpenInventoryButton::OnClick() {
    if (auto* inventory = DiContainer::TryGet<Blendora::Core::Services::IInventoryService>()) return inventory->OpenWindow();
    engine::Log::warning("[OpenInventoryButton] IInventoryService not found in DiContainer.");
}

void OpenInventoryButton::OnEndDragElement(const Blendora::Game::Messages::EndDragElementMessage& message) {
    engine::GameObject* target = message.ToGameObject.lock();
    if (!target) return;
    // The message reports the end of any drag, so drops elsewhere are left alone. A drop on a
    // child, such as the caption, counts as one on the button.
    if (target != &gameObject() && !target->isChildOf(gameObject())) return;
    // From here the drop is this button's alone: the element is stored or sent back.
    auto* field = DiContainer::TryGet<Blendora::Game::Field::FieldLogicModel>();
    auto* storage = DiContainer::TryGet<Blendora::Game::Services::InventoryServiceModel>();
    auto* inventory = DiContainer::TryGet<Blendora::Core::Services::IInventoryService>();
    // All three services are required before anything changes, so an element is never half moved.
    if (!field || !storage || !inventory) return ResetPosition(message.FromPoint);
    FieldElementPtr element;
    if (auto it = field->FieldElements.find(message.FromPoint); it != field->FieldElements.end()) element = it->second;
    const Verdict verdict = Judge(element, storage->IsFull());
    if (verdict == Verdict::NoElement) return ResetPosition(message.FromPoint);
    if (verdict != Verdict::Store) {
        ShowNotification(ToastFor(verdict, ""));
        PlayRejectAnimation();
        return ResetPosition(message.FromPoint);
    }
    // Goes into storage before it is taken off the board. The local pointer is still needed
    // afterwards for the name in the toast.
    inventory->Add(element);
    if (_messageBus) {
        Blendora::Game::Messages::RemoveElementMessage removed;
        removed.RemoveAtPoint = message.FromPoint;
        _messageBus->Fire(removed);
    }
    // Started after both changes, so the save is requested with the element already added to
    // storage and its removal from the board announced.
    if (auto* saves = DiContainer::TryGet<Blendora::Core::Services::IGameSaveService>())
        engine::Tasks::run(saves->Save(Blendora::Core::Saves::GameSaveType::Field | Blendora::Core::Saves::GameSaveType::Inventory));
    if (auto* keeper = Core::Saves::GameStateSaveManager::Instance()) keeper->MarkDirty();
    PlayStoreSuccessAnimation();
    ShowNotification(ToastFor(verdict, kindName(element)));
}

void OpenInventoryButton::ResetPosition(GridPoint from) {
    // Without a bus there is no one to tell, and the call does nothing.
    if (!_messageBus) return;
    Blendora::Game::Messages::ResetPositionMessage reset;
    reset.From = from;
    _messageBus->Fire(reset);
}

void OpenInventoryButton::ShowNotification(const std::string& text) { ShowBoardToast(text); }

void OpenInventoryButton::ResetPose() {
    transform().setLocalScale(_originalScale);
    if (auto* rect = gameObject().get<engine::ui::RectTransform>()) rect->setAnchoredPosition(_originalPosition);
}

void OpenInventoryButton::PlayRejectAnimation() {
    // A cancelled routine stops wherever it was, and the shake moves only the position while the
    // bounce changes only the scale. Without the reset, a shake cutting into a bounce would run on
    // an enlarged button.
    _animRoutine.cancel();
    ResetPose();
    _animRoutine = engine::Tasks::run(RejectShakeRoutine(), handle());
}

void OpenInventoryButton::PlayStoreSuccessAnimation() {
    _animRoutine.cancel();
    ResetPose();
    _animRoutine = engine::Tasks::run(StoreSuccessRoutine(), handle());
}

engine::Task<> OpenInventoryButton::RejectShakeRoutine() {
    float t = 0.0f;
    while (t < ShakeSeconds) {
        // Time advances before the pose is set, so the first frame already moves. The last step
        // may overshoot: 0.29 + 0.016 gives 0.306 and a tiny leftover offset, which ResetPose
        // clears one frame later.
        t += engine::Time::unscaledDeltaTime();
        if (auto* rect = gameObject().get<engine::ui::RectTransform>())
            rect->setAnchoredPosition(_originalPosition + glm::vec2(ShakeOffset(t), 0.0f));
        co_await engine::nextFrame();
    }
    ResetPose();
}

engine::Task<> OpenInventoryButton::StoreSuccessRoutine() {
    float t = 0.0f;
    while (t < BounceSeconds) {
        t += engine::Time::unscaledDeltaTime();
        // Scaled from the recorded size, not the current one, so the factors do not multiply from
        // frame to frame.
        transform().setLocalScale(_originalScale * BounceFactor(t));
        co_await engine::nextFrame();
    }
    ResetPose();
}

}  // namespace Drevikon::UI
