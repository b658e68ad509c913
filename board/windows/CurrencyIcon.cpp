/*
 * Empties a container and fills it with one instantiated template, stretched over it. The clearing
 * comes first, so a failed lookup still removes the previous icon.
 */
#include "board/windows/CurrencyIcon.h"

#include <vector>

#include "engine/scene/SceneManager.h"
#include "engine/ui/RectTransform.h"

namespace Blendora::Game::Windows {

void CurrencyIcon::Show(engine::GameObject& container, const std::optional<std::string>& iconPath) {
    // Collected up front, so destroying children cannot disturb a walk over the live list.
    std::vector<engine::GameObject*> old;
    for (const auto& child : container.children()) old.push_back(child.get());
    for (auto* child : old) child->destroy();
    if (!iconPath || !engine::Templates::has(*iconPath)) return;
    if (engine::GameObject* icon = engine::Templates::instantiate(*iconPath, &container))
        icon->getOrAdd<engine::ui::RectTransform>().stretch();
}

}  // namespace Blendora::Game::Windows
