#pragma once
// A board cell without a screen: its point, its lock and price, the element view standing
// on it and whether its highlight would be lit. A script plays it the way a finger plays the
// screen's cell: Tap sends the tap, DragTo a drag that ends over an object.
//
// Unlike the screen's cell it has no pointer input, no click timing and no cell purchase.
#include <cstdint>
#include <memory>

#include "board/field/IFieldCell.h"
#include "core/messages/IMessageBus.h"
#include "core/messages/Subscriptions.h"
#include "core/services/IFieldElementPresenter.h"
#include "engine/scene/Component.h"

namespace Blendora::Game::Messages {
struct ResetPositionMessage;
}

namespace Blendora::Game::Field::Headless {

class HeadlessFieldCell final : public engine::Component, public IFieldCell {
public:
    static constexpr const char* ObjectContainerName = "ObjectContainer";

    // Keeps the point, takes the bus and follows snap-backs to this cell.
    void Initialize(Core::FieldElements::GridPoint point);
    void SetLocked(bool isLocked, std::int32_t cost) override;
    // With a view: it stands on this cell under the anchor. Without one: the highlight goes off.
    void AttachObject(std::shared_ptr<Core::FieldElements::IFieldElementPresenter> presenter, bool resetPosition) override;
    // Forgets the view without touching it.
    void DetachObject() override;
    // Lighting it stops a playing hint; switching it off deselects the element on it.
    void ToggleSelector(bool activate);

    // A tap on an open cell whose view is not busy reaches the rules.
    void Tap();
    // A drag of an available view that ends over target (null: over nothing).
    void DragTo(engine::GameObject* target);

    engine::Transform* ObjectContainer() const override;
    Core::FieldElements::GridPoint Point() const override { return _gridPoint; }
    bool IsLockedCell() const override { return _isLockedCell; }
    std::shared_ptr<Core::FieldElements::IFieldElementPresenter> FieldElementPresenter() const override {
        return _fieldElementPresenter;
    }
    std::int32_t UnlockCost() const { return _unlockCost; }
    bool SelectorLit() const { return _selectorLit; }

protected:
    void onDestroy() override;

private:
    void OnResetPosition(const Messages::ResetPositionMessage& message);

    // Not saved; the board record keeps the open cells and the elements:
    Core::FieldElements::GridPoint _gridPoint;
    bool _isLockedCell = false;
    std::int32_t _unlockCost = 0;
    bool _selectorLit = false;
    std::shared_ptr<Core::FieldElements::IFieldElementPresenter> _fieldElementPresenter;
    Core::Messages::IMessageBus* _messageBus = nullptr;
    Core::Messages::Subscriptions _subscriptions;
};

}  // namespace Blendora::Game::Field::Headless
