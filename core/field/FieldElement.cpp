#include "core/field/FieldElement.h"

namespace Blendora::Core::FieldElements {

std::string FieldElement::ToString() const {
    // An element without its info block prints as a default one would.
    const auto type = _info ? _info->Type() : Configs::Types::ElementType::Regular;
    const GridPoint point = _info ? _info->LogicPosition() : GridPoint();
    const bool blocked = _info && _info->IsBlocked();
    return "Type: " + std::string(Configs::Types::ToString(type)) + ", Pos: " + point.ToString() +
           ", Blocked: " + (blocked ? "True" : "False");
}

}  // namespace Blendora::Core::FieldElements
