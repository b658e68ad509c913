/*
 * Makes an icon from an element kind's template under a given parent and hands back its rect.
 * Sizing is a separate step, so the caller runs Fit once the icon should fill its cell.
 */
#include "board/windows/IconCopy.h"

#include "board/art/FieldElementIconComponent.h"
#include "engine/log/Log.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace Blendora::Game::Windows {

engine::ui::RectTransform* IconCopy::Create(const Core::Configs::Elements::ElementConfig& config,
                                            engine::GameObject& parent, bool locked) {
    const std::string& path = config.GetIconComponent();
    if (path.empty() || !engine::Templates::has(path)) {
        engine::Log::warning("[IconCopy] No icon template for " + config.CommonSettings.Name + ".");
        return nullptr;
    }
    engine::GameObject* icon = engine::Templates::instantiate(path, &parent);
    // Silent, unlike the missing template above; the caller sees null in both cases.
    if (!icon) return nullptr;
    icon->setAsFirstSibling();
    // getOrAdd gives the caller a rect to lay out even when the template has none.
    auto& rect = icon->getOrAdd<engine::ui::RectTransform>();
    if (locked) {
        // The art's own blocked look when the icon has one, else a dimmed copy.
        if (auto* look = icon->get<Core::Configs::Elements::FieldElementIconComponent>())
            look->SetBlocked(true);
        else
            icon->getOrAdd<engine::ui::CanvasGroup>().setAlpha(0.55f);
    }
    return &rect;
}

// Leaves a margin of 6 between the icon and each edge of its parent.
void IconCopy::Fit(engine::ui::RectTransform& icon) { icon.stretch().inset(6.0f); }

}  // namespace Blendora::Game::Windows
