#pragma once
// One cell of the board on screen. It turns the pointer into the board's input: a press of
// at most 0.2 s that did not move becomes a tap (ClickElementMessage, or the purchase of a
// locked cell); a press that moves drags the element view (raised above the board while it
// moves) and its release becomes EndDragElementMessage, which the rules answer. While
// another cell's element is dragged over it, the cell lights up when its element is the
// same kind and not blocked.
//
// Other code rebuilds cells through SetLocked, AttachObject and DetachObject.
#include <cstdint>
#include <memory>

#include <glm/glm.hpp>

#include "board/field/IFieldCell.h"
#include "core/messages/IMessageBus.h"
#include "core/messages/Subscriptions.h"
#include "core/services/IFieldElementPresenter.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/ui/events/EventHandlers.h"

namespace engine {
class GameObject;
}
namespace engine::ui {
class Label;
class RectTransform;
}  // namespace engine::ui
namespace Blendora::Game::Messages {
struct ResetPositionMessage;
}
namespace Blendora::Game::Services {
class GameServiceModel;
}

namespace Blendora::Game::Field {

class FieldCellComponent final : public engine::Component,
                                 public IFieldCell,
                                 public engine::ui::IPointerDownHandler,
                                 public engine::ui::IPointerUpHandler,
                                 public engine::ui::IBeginDragHandler,
                                 public engine::ui::IDragHandler,
                                 public engine::ui::IEndDragHandler,
                                 public engine::ui::IPointerEnterHandler,
                                 public engine::ui::IPointerExitHandler {
public:
    static constexpr float PointerClickTime = 0.2f;  // longest press that is still a tap
    static constexpr const char* LockedOverlayName = "LockedOverlay";

    // The cell whose element is being dragged now, if any.
    static FieldCellComponent* CurrentlyDraggedCell();

    // Keeps the point, takes the bus and the scene model from the container and follows
    // snap-backs to this cell.
    void Initialize(Core::FieldElements::GridPoint point);
    // Shows the overlay exactly while locked, with the price as plain digits.
    void SetLocked(bool isLocked, std::int32_t cost) override;
    // With a view: it stands on this cell, under the anchor. Without one: the selector goes off.
    void AttachObject(std::shared_ptr<Core::FieldElements::IFieldElementPresenter> presenter, bool resetPosition) override;
    // Forgets the view; the view itself is left alone.
    void DetachObject() override;
    // Lighting the selector stops a playing hint; switching it off deselects the element here.
    void ToggleSelector(bool activate);
    void SetVisualSelection(bool activate) { ToggleSelector(activate); }

    // IFieldCell
    engine::Transform* ObjectContainer() const override;
    glm::vec3 AnchorPosition() const override;
    Core::FieldElements::GridPoint Point() const override { return _gridPoint; }
    bool IsLockedCell() const override { return _isLockedCell; }
    std::shared_ptr<Core::FieldElements::IFieldElementPresenter> FieldElementPresenter() const override {
        return _fieldElementPresenter;
    }

    void SetIsLockedCell(bool locked) { _isLockedCell = locked; }
    std::int32_t UnlockCost() const { return _unlockCost; }
    void SetUnlockCost(std::int32_t cost) { _unlockCost = cost; }
    engine::ui::RectTransform* RectTransform();
    bool SelectorShown() const;
    bool LockedOverlayShown() const;

    // Template wiring.
    void SetParts(engine::GameObject* selector, engine::ui::RectTransform* objectContainer,
                  engine::GameObject* lockedOverlay, engine::ui::Label* costText);

    void onPointerDown(engine::ui::PointerEventData& event) override;
    void onPointerUp(engine::ui::PointerEventData& event) override;
    void onBeginDrag(engine::ui::PointerEventData& event) override;
    void onDrag(engine::ui::PointerEventData& event) override;
    void onEndDrag(engine::ui::PointerEventData& event) override;
    void onPointerEnter(engine::ui::PointerEventData& event) override;
    void onPointerExit(engine::ui::PointerEventData& event) override;

protected:
    void onDisable() override;
    void onDestroy() override;

private:
    // Neither busy nor locked, on an open cell.
    bool ViewAvailable() const;
    // The pointer on the plane of the element's anchor, in world units.
    bool Project(glm::vec2 screenPoint, glm::vec3& world) const;
    void TryUnlock();
    void OnResetPosition(const Messages::ResetPositionMessage& message);
    template <class T>
    void Fire(const T& message) const {
        if (_messageBus) _messageBus->Fire(message);
    }

    // Template wiring:
    engine::Handle<engine::GameObject> _selector;
    engine::Handle<engine::ui::RectTransform> _objectContainer;
    engine::Handle<engine::GameObject> _lockedOverlay;
    engine::Handle<engine::ui::Label> _costText;
    engine::Handle<engine::ui::RectTransform> _rectTransform;
    // From the container, at Initialize:
    Services::GameServiceModel* _gameServiceModel = nullptr;
    Core::Messages::IMessageBus* _messageBus = nullptr;
    // Not saved; the board record keeps the open cells and the elements:
    std::shared_ptr<Core::FieldElements::IFieldElementPresenter> _fieldElementPresenter;
    Core::FieldElements::GridPoint _gridPoint;
    bool _isLockedCell = false;
    std::int32_t _unlockCost = 0;
    glm::vec3 _offset{0.0f};
    double _pointerDownTime = -1.0;
    Core::Messages::Subscriptions _subscriptions;
};

}  // namespace Blendora::Game::Field
