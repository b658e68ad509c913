/*
 * Keeps an element's flags, click count and board point as plain read and write pairs; busy and
 * locked are separate flags because either one alone makes the presenter's IsAvailable false.
 */
#pragma once
// The interactive state of one element view.
#include <cstdint>

#include "core/field/GridPoint.h"

namespace Blendora::Core::FieldElements {

class IFieldElementModel {
public:
    virtual ~IFieldElementModel() = default;
    virtual bool IsBusy() const = 0;
    virtual void SetIsBusy(bool busy) = 0;
    virtual bool IsLocked() const = 0;
    virtual void SetIsLocked(bool locked) = 0;
    virtual bool Selected() const = 0;
    virtual void SetSelected(bool selected) = 0;
    virtual std::int32_t ClicksCount() const = 0;
    virtual void SetClicksCount(std::int32_t count) = 0;
    virtual GridPoint Point() const = 0;
    virtual void SetPoint(GridPoint point) = 0;
};

}  // namespace Blendora::Core::FieldElements
