/*
 * Builds element items in two steps: Instantiate turns a window type into a bare item from its
 * template, then the public creators dress it with an icon or the unknown cover. Items come back
 * without a parent, so the caller has to place them.
 */
#include "board/windows/ElementInfo/ElementInfoFactory.h"

#include "board/windows/ElementInfo/ElementInfoItemComponent.h"
#include "board/windows/IconCopy.h"
#include "engine/log/Log.h"
#include "engine/scene/SceneManager.h"

namespace Blendora::Game::Factories::ElementInfo {

using Windows::ElementInfo::ElementInfoItemComponent;

// Built once on the first call; later calls share the same map.
const std::map<ElementInfoType, std::string>& ElementInfoFactory::PrefabsLocations() {
    static const std::map<ElementInfoType, std::string> locations{
        {ElementInfoType::InfoWindow, "Prefabs/Windows/ElementInfo/ElementInfoWindowItem"},
        {ElementInfoType::UserProgressWindow, "Prefabs/Windows/UserProgress/UserProgressWindowItem"},
    };
    return locations;
}

// A template without the item component is logged and its fresh object destroyed, so a failure
// leaves no stray object behind.
ElementInfoItemComponent* ElementInfoFactory::Instantiate(ElementInfoType infoType) {
    auto it = PrefabsLocations().find(infoType);
    if (it == PrefabsLocations().end() || !engine::Templates::has(it->second)) return nullptr;
    engine::GameObject* object = engine::Templates::instantiate(it->second);
    if (!object) return nullptr;
    auto* item = object->get<ElementInfoItemComponent>();
    if (!item) {
        engine::Log::error("[ElementInfoFactory] " + it->second + " has no element item.");
        object->destroy();
    }
    return item;
}

ElementInfoItemComponent* ElementInfoFactory::CreateElementWindowItem(
    const Core::Configs::Elements::ElementConfigPtr& elementConfig, ElementInfoType infoType, bool isLocked) {
    ElementInfoItemComponent* item = Instantiate(infoType);
    if (!item) return nullptr;
    // A null config gives an item without an icon; SetIcon still runs, because it also sets the
    // lock marker.
    auto* icon = elementConfig ? Windows::IconCopy::Create(*elementConfig, item->gameObject(), isLocked) : nullptr;
    if (icon) Windows::IconCopy::Fit(*icon);
    item->SetIcon(icon, isLocked);
    return item;
}

ElementInfoItemComponent* ElementInfoFactory::CreateUnknownElementWindowItem(ElementInfoType infoType) {
    ElementInfoItemComponent* item = Instantiate(infoType);
    if (item) item->SetUnknown();
    return item;
}

}  // namespace Blendora::Game::Factories::ElementInfo
