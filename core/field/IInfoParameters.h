#pragma once
// Where a live element stands, whether it is locked, and the texts taken from its kind.
#include <string>

#include "core/field/ElementType.h"
#include "core/field/GridPoint.h"

namespace Blendora::Core::FieldElements {

class IInfoParameters {
public:
    virtual ~IInfoParameters() = default;
    virtual GridPoint LogicPosition() const = 0;
    virtual void SetLogicPosition(GridPoint point) = 0;
    // Locked until paid for.
    virtual bool IsBlocked() const = 0;
    virtual void SetIsBlocked(bool blocked) = 0;
    virtual Configs::Types::ElementType Type() const = 0;
    virtual void SetType(Configs::Types::ElementType type) = 0;
    virtual const std::string& Name() const = 0;
    virtual void SetName(std::string name) = 0;
    virtual const std::string& Description() const = 0;
    virtual void SetDescription(std::string description) = 0;
};

}  // namespace Blendora::Core::FieldElements
