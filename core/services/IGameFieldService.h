#pragma once
#include <optional>

#include "core/config/elements/ElementConfig.h"
#include "core/field/GridPoint.h"
#include "core/field/IFieldElement.h"

namespace Blendora::Core::Services {

class IGameFieldService {
public:
    virtual ~IGameFieldService() = default;
    // A free unlocked cell, from the nearest ring around fromPoint that has one when given;
    // nothing when the board has none (callers then refuse the action).
    virtual std::optional<FieldElements::GridPoint> GetFreeCell(
        std::optional<FieldElements::GridPoint> fromPoint = std::nullopt) = 0;
    virtual FieldElements::FieldElementPtr CreateNewElement(const Configs::Elements::ElementConfigPtr& config,
                                                            FieldElements::GridPoint point, bool blocked = false) = 0;
};

}  // namespace Blendora::Core::Services
