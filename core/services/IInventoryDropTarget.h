#pragma once
// Marker of a screen object on which a dragged board element may be dropped into the
// inventory; the board's drop rules leave such drops to it.

namespace Blendora::Core::Inventory {

class IInventoryDropTarget {
public:
    virtual ~IInventoryDropTarget() = default;
};

}  // namespace Blendora::Core::Inventory
