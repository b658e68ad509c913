#pragma once
// The interactive state of a headless element view: selected, tap count, busy, locked and
// its cell. Selecting fires SelectedElementMessage for its cell; deselecting clears the
// tap count. The message bus is taken from the container when the model is made.
#include <cstdint>

#include "core/field/GridPoint.h"
#include "core/messages/IMessageBus.h"
#include "core/services/IFieldElementModel.h"

namespace Blendora::Game::Field::Headless {

class HeadlessFieldElementModel final : public Core::FieldElements::IFieldElementModel {
public:
    HeadlessFieldElementModel();

    bool IsBusy() const override { return _isBusy; }
    void SetIsBusy(bool busy) override { _isBusy = busy; }
    bool IsLocked() const override { return _isLocked; }
    void SetIsLocked(bool locked) override { _isLocked = locked; }
    bool Selected() const override { return _selected; }
    // A change to true fires SelectedElementMessage with Point; to false clears ClicksCount.
    void SetSelected(bool selected) override;
    std::int32_t ClicksCount() const override { return _clicksCount; }
    void SetClicksCount(std::int32_t count) override { _clicksCount = count; }
    Core::FieldElements::GridPoint Point() const override { return _point; }
    void SetPoint(Core::FieldElements::GridPoint point) override { _point = point; }

private:
    // From the container (may be missing in tests that need no messages):
    Core::Messages::IMessageBus* _messageBus = nullptr;
    // Not saved:
    bool _isBusy = false;
    bool _isLocked = false;
    bool _selected = false;
    std::int32_t _clicksCount = 0;
    Core::FieldElements::GridPoint _point;
};

}  // namespace Blendora::Game::Field::Headless
