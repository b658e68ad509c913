#pragma once
// One element of the starting board.
#include <string>

#include "core/config/elements/ElementConfig.h"
#include "core/field/GridPoint.h"

namespace Blendora::Core::Configs::Data {

struct LevelElementData {
    std::string EvolutionId;
    Elements::ElementConfigPtr Element;
    bool IsBlocked = false;
    FieldElements::GridPoint Position;

    // Copies the chain id, the kind and the lock; the position only when asked.
    void CopyFrom(const LevelElementData& other, bool copyPosition);
    LevelElementData GetClone(bool copyPosition) const;
};

}  // namespace Blendora::Core::Configs::Data
