/*
 * Copies board elements field by field; a clone is a fresh element filled by the same copy.
 */
#include "core/config/data/LevelElementData.h"

namespace Blendora::Core::Configs::Data {

void LevelElementData::CopyFrom(const LevelElementData& other, bool copyPosition) {
    EvolutionId = other.EvolutionId;
    // Both elements then point to the same kind; the kind itself is not duplicated.
    Element = other.Element;
    IsBlocked = other.IsBlocked;
    // Otherwise the target keeps its own position, which in a new clone is the default GridPoint.
    if (copyPosition) Position = other.Position;
}

LevelElementData LevelElementData::GetClone(bool copyPosition) const {
    LevelElementData clone;
    clone.CopyFrom(*this, copyPosition);
    return clone;
}

}  // namespace Blendora::Core::Configs::Data
