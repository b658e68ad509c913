#pragma once
// One rule family of the board: what a tap on a cell and a drag ending over an object do.
// The actions service hands every tap and every drag end to each processor, in a fixed order.
#include "core/field/GridPoint.h"

namespace engine {
class GameObject;
}
namespace Blendora::Game::Field {
class IFieldCell;
}

namespace Blendora::Game::Field::Actions {

class IFieldActionProcessor {
public:
    virtual ~IFieldActionProcessor() = default;
    virtual void ProcessClick(IFieldCell* cell) = 0;
    // target: the scene object under the pointer at release, or null.
    virtual void ProcessEndDrag(Core::FieldElements::GridPoint from, engine::GameObject* target) = 0;
};

}  // namespace Blendora::Game::Field::Actions
