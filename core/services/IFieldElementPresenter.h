/*
 * Puts one element's view and model behind a single contract, so callers change its state,
 * selection, drag, parent and board point here and can still reach the view or the model itself.
 */
#pragma once
// What the board, its rules, the hints and the effects ask of an element's visual.
#include "core/field/GridPoint.h"
#include "core/field/IFieldElement.h"
#include "core/mvp/IPresenter.h"
#include "core/services/FieldElementState.h"

namespace engine {
// Declarations are enough because the contract only passes these types by pointer; code that uses
// their members must include the full definitions.
class Transform;
}
namespace engine::ui {
class RectTransform;
class Canvas;
}  // namespace engine::ui

namespace Blendora::Core::FieldElements {

class IFieldElementView;
class IFieldElementModel;

class IFieldElementPresenter : public MVP::IPresenter {
public:
    virtual FieldElementState State() const = 0;
    virtual engine::Transform* Transform() = 0;
    virtual engine::ui::RectTransform* RectTransform() = 0;
    virtual engine::ui::Canvas* Canvas() = 0;
    // Neither busy nor locked.
    virtual bool IsAvailable() const = 0;
    // Either flag alone makes the element unavailable, so ask these two when the reason matters
    // and IsAvailable when it does not.
    virtual bool IsBusy() const = 0;
    virtual bool IsLocked() const = 0;
    virtual void Update(const FieldElementPtr& fieldElement) = 0;
    virtual void Activate(bool isActive) = 0;
    virtual void Release() = 0;
    virtual void SetBusy(bool isBusy) = 0;
    virtual void Select(bool isSelected) = 0;
    virtual void StartDrag() = 0;
    virtual void EndDrag() = 0;
    virtual void SetParent(engine::Transform* parent, bool resetPosition) = 0;
    virtual void SetPoint(GridPoint point) = 0;
    virtual void SetLock(bool block) = 0;
    virtual void Remove() = 0;
    virtual void ResetPosition() = 0;
    // A raw pointer does not keep the view alive; the same holds for the model below.
    virtual IFieldElementView* GetView() = 0;
    virtual IFieldElementModel* GetModel() = 0;
    virtual void SetState(FieldElementState state) = 0;
};

}  // namespace Blendora::Core::FieldElements
