#pragma once
// The interactive state of one element view: selected, taps counted while selected, busy (an
// effect plays on it), locked (blocked until paid for) and the cell it stands on. Selecting
// fires SelectedElementMessage for its cell; deselecting clears the tap count. The bus is
// taken from the container when the model is made.
#include <cstdint>

#include "core/field/GridPoint.h"
#include "core/messages/IMessageBus.h"
#include "core/mvp/Model.h"
#include "core/services/IFieldElementModel.h"

namespace Blendora::Game::Field::Elements {

class FieldElementModel : public Core::MVP::Model, public Core::FieldElements::IFieldElementModel {
public:
    FieldElementModel();

    bool Selected() const override { return _selected; }
    // The same value changes nothing; true fires SelectedElementMessage, false clears the taps.
    void SetSelected(bool selected) override;
    std::int32_t ClicksCount() const override { return _clicksCount; }
    void SetClicksCount(std::int32_t count) override { _clicksCount = count; }
    Core::FieldElements::GridPoint Point() const override { return _point; }
    void SetPoint(Core::FieldElements::GridPoint point) override { _point = point; }
    bool IsBusy() const override { return _isBusy; }
    void SetIsBusy(bool busy) override { _isBusy = busy; }
    bool IsLocked() const override { return _isLocked; }
    void SetIsLocked(bool locked) override { _isLocked = locked; }

private:
    // From the container (missing in tests that need no messages):
    Core::Messages::IMessageBus* _messageBus = nullptr;
    // Not saved: the view's state for this session.
    bool _selected = false;
    std::int32_t _clicksCount = 0;
    Core::FieldElements::GridPoint _point;
    bool _isBusy = false;
    bool _isLocked = false;
};

}  // namespace Blendora::Game::Field::Elements
