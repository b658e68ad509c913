#pragma once
// The container's maker of element items: the item template of the window asked for, with
// a plain copy of the kind's icon template inside (a locked kind's copy dimmed, the
// template left alone). Missing templates answer null.
#include <map>
#include <string>

#include "board/windows/ElementInfo/IElementInfoFactory.h"
#include "core/di/DiContainer.h"

namespace Blendora::Game::Factories::ElementInfo {

class ElementInfoFactory final : public IElementInfoFactory {
public:
    using Interfaces = SimpleDI::InterfaceList<IElementInfoFactory>;

    // Item template per window.
    static const std::map<ElementInfoType, std::string>& PrefabsLocations();

    Windows::ElementInfo::ElementInfoItemComponent* CreateElementWindowItem(
        const Core::Configs::Elements::ElementConfigPtr& elementConfig, ElementInfoType infoType,
        bool isLocked) override;
    Windows::ElementInfo::ElementInfoItemComponent* CreateUnknownElementWindowItem(ElementInfoType infoType) override;

private:
    static Windows::ElementInfo::ElementInfoItemComponent* Instantiate(ElementInfoType infoType);
};

}  // namespace Blendora::Game::Factories::ElementInfo
