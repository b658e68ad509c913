/*
 * Builds inventory views in two steps: a template is instantiated by path, then the component its
 * user works with is looked up on the new object. A missing template and a missing component both
 * end as null, so callers have one check to make. Element views also get an icon built from the
 * element's config; without a config the view is still returned, only with no icon. The views come
 * back without a parent set here, so placing them is up to the caller.
 */
#include "board/panels/InventoryPanel/InventoryFactory.h"

#include "board/panels/InventoryPanel/InventoryPanelItemComponent.h"
#include "board/windows/IconCopy.h"
#include "board/windows/Inventory/InventoryWindowItemComponent.h"
#include "board/windows/Inventory/InventoryWindowPaidCellComponent.h"
#include "engine/log/Log.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/RectTransform.h"

namespace Blendora::Game::Factories::Inventory {

namespace {

engine::GameObject* instantiate(const char* path) {
    return engine::Templates::has(path) ? engine::Templates::instantiate(path) : nullptr;
}

// The component the template should carry; the object is dropped when it has none.
template <class T>
T* componentOf(engine::GameObject* object, const char* path) {
    // A missing template passes through silently; only a template that exists but lacks the
    // component is logged below.
    if (!object) return nullptr;
    if (auto* component = object->get<T>()) return component;
    engine::Log::error(std::string("[InventoryFactory] ") + path + " lacks its component.");
    object->destroy();
    return nullptr;
}

// Null when a link from the element to its config is missing or the copy fails. The icon is
// created under the given parent, so the view has to exist first.
engine::ui::RectTransform* iconOf(const Core::FieldElements::FieldElementPtr& element, engine::GameObject& parent) {
    if (!element || !element->ConfigParameters() || !element->ConfigParameters()->ElementConfig()) return nullptr;
    auto* icon = Windows::IconCopy::Create(*element->ConfigParameters()->ElementConfig(), parent);
    if (icon) Windows::IconCopy::Fit(*icon);
    return icon;
}

}  // namespace

UI::InventoryPanel::InventoryPanelItemComponent* InventoryFactory::CreateInventoryPanelItem(
    const Core::FieldElements::FieldElementPtr& fieldElement) {
    auto* item = componentOf<UI::InventoryPanel::InventoryPanelItemComponent>(instantiate(PanelItemPath), PanelItemPath);
    if (item) iconOf(fieldElement, item->gameObject());
    return item;
}

Windows::Inventory::InventoryWindowItemComponent* InventoryFactory::CreateInventoryWindowItem(
    const Core::FieldElements::FieldElementPtr& fieldElement) {
    auto* item = componentOf<Windows::Inventory::InventoryWindowItemComponent>(instantiate(WindowItemPath), WindowItemPath);
    // The window item is also told which icon is its own, and is handed null when there is none;
    // the strip item above only carries it.
    if (item) item->SetIcon(iconOf(fieldElement, item->gameObject()));
    return item;
}

Windows::Inventory::InventoryWindowPaidCellComponent* InventoryFactory::CreateWindowPaidCell() {
    return componentOf<Windows::Inventory::InventoryWindowPaidCellComponent>(instantiate(WindowPaidCellPath),
                                                                            WindowPaidCellPath);
}

engine::GameObject* InventoryFactory::CreateWindowEmptyCell() { return instantiate(WindowEmptyItemPath); }

}  // namespace Blendora::Game::Factories::Inventory
