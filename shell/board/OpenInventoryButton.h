#pragma once
// The storage button beside the board: a click opens the element storage, and it takes board
// elements dropped on it (or on anything below it). A drop stores the element (off the board,
// into storage, both records saved, a bounce and a toast) or is refused with a toast and a
// shake; whatever was not stored flies back to its cell, so no element is ever left hanging.
// The checks run in a fixed order: an element to take, not blocked, storage not full. The bus
// is awaited once per frame until the container holds it. The shake and the bounce run on
// unscaled time, one at a time.
#include <string>

#include <glm/glm.hpp>

#include "core/field/GridPoint.h"
#include "core/field/IFieldElement.h"
#include "core/messages/Subscriptions.h"
#include "core/services/IInventoryDropTarget.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/tasks/Task.h"
#include "engine/tasks/Tasks.h"

namespace engine::ui {
class Button;
}
namespace Blendora::Core::Messages {
class IMessageBus;
}
namespace Blendora::Game::Messages {
struct EndDragElementMessage;
}

namespace Drevikon::UI {

class OpenInventoryButton final : public engine::Component, public Blendora::Core::Inventory::IInventoryDropTarget {
public:
    static constexpr float ShakeSeconds = 0.3f;
    static constexpr float BounceSeconds = 0.22f;

    // What a drop comes to, in the order the checks run.
    enum class Verdict { NoElement, Blocked, Full, Store };
    static Verdict Judge(const Blendora::Core::FieldElements::FieldElementPtr& element, bool storageFull);
    // The toast of a verdict ("" for none); name is the element kind's (empty: "Item").
    static std::string ToastFor(Verdict verdict, const std::string& name);
    // The shake's sideways offset and the bounce's scale factor t seconds in.
    static float ShakeOffset(float t);
    static float BounceFactor(float t);

    OpenInventoryButton() = default;

    void OnClick();
    void OnEndDragElement(const Blendora::Game::Messages::EndDragElementMessage& message);
    void ShowNotification(const std::string& text);
    void PlayRejectAnimation();
    void PlayStoreSuccessAnimation();

    bool Animating() const { return _animRoutine.isRunning(); }
    bool IsBound() const { return _messageBus != nullptr; }

protected:
    void awake() override;
    void start() override;
    void onDestroy() override;

private:
    engine::Task<> BindMessageBusAsync();
    engine::Task<> RejectShakeRoutine();
    engine::Task<> StoreSuccessRoutine();
    void ResetPose();
    void ResetPosition(Blendora::Core::FieldElements::GridPoint from);

    // Taken when it wakes:
    engine::Handle<engine::ui::Button> _button;
    glm::vec3 _originalScale{1.0f};
    glm::vec2 _originalPosition{0.0f};
    // From the container:
    Blendora::Core::Messages::IMessageBus* _messageBus = nullptr;
    Blendora::Core::Messages::Subscriptions _subscriptions;
    // Not saved:
    engine::TaskHandle _animRoutine;
    int _clickListener = 0;
};

}  // namespace Drevikon::UI
