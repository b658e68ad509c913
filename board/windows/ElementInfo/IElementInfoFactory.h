#pragma once
// Makes the element items of the element info window and the level-up window.
#include "board/windows/ElementInfo/ElementInfoType.h"
#include "core/config/elements/ElementConfig.h"

namespace Blendora::Game::Windows::ElementInfo {
class ElementInfoItemComponent;
}

namespace Blendora::Game::Factories::ElementInfo {

class IElementInfoFactory {
public:
    virtual ~IElementInfoFactory() = default;
    // An item with a copy of the kind's icon; null when the template cannot be made.
    virtual Windows::ElementInfo::ElementInfoItemComponent* CreateElementWindowItem(
        const Core::Configs::Elements::ElementConfigPtr& elementConfig, ElementInfoType infoType, bool isLocked) = 0;
    // An item showing the cover of an undiscovered tier, no icon.
    virtual Windows::ElementInfo::ElementInfoItemComponent* CreateUnknownElementWindowItem(ElementInfoType infoType) = 0;
};

}  // namespace Blendora::Game::Factories::ElementInfo
