/*
 * Makes icon objects from each kind's template and fits them into a parent. PoolOf builds a kind's
 * pool on first use, and CreateIcon takes from it, then sets parent, scale, position and size. The
 * pool holds handles, not pointers, so its steps lock one before touching the object.
 */
#include "board/factories/IconFactory.h"

#include <string>

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/RectTransform.h"

namespace Blendora::Game::Factories::Icons {

using engine::GameObject;
using engine::Handle;

IconFactory::IconPool& IconFactory::PoolOf(const Core::Configs::Elements::ElementConfigPtr& config) {
    auto& pool = _icons[config];
    if (!pool) {
        IconPool::Steps steps;
        // Read once, when the pool is made; the create step keeps this copy.
        std::string path = config->GetIconComponent();
        steps.create = [this, path, kind = config]() -> Handle<GameObject> {
            // A kind without a path gives no icon and is not logged.
            if (path.empty()) return {};
            if (!engine::Templates::has(path)) {
                // Normal for a board without a screen, which registers no icons.
                if (_reported.insert(kind).second)
                    engine::Log::info("[IconFactory] No icon template at \"" + path + "\".");
                return {};
            }
            GameObject* icon = engine::Templates::instantiate(path);
            return icon ? icon->handle() : Handle<GameObject>{};
        };
        steps.take = [](const Handle<GameObject>& icon) {
            if (auto* object = icon.lock()) object->setActive(true);
        };
        steps.give = [](const Handle<GameObject>& icon) {
            if (auto* object = icon.lock()) object->setActive(false);
        };
        steps.discard = [](const Handle<GameObject>& icon) {
            if (auto* object = icon.lock()) object->destroy();
        };
        pool = std::make_unique<IconPool>(std::move(steps), 2, 20);
    }
    return *pool;
}

GameObject* IconFactory::CreateIcon(const Core::Configs::Elements::ElementConfigPtr& config, engine::Transform* parent) {
    if (!config) return nullptr;
    // An empty handle from a failed creation locks to null and ends the request below.
    GameObject* icon = PoolOf(config).Take().lock();
    if (!icon) return nullptr;
    if (parent) icon->setParent(&parent->gameObject(), false);
    // Set after the parent, so scale and position are relative to it.
    icon->transform().setLocalScale(glm::vec3(1.0f));
    icon->transform().setLocalPosition(glm::vec3(0.0f));
    icon->setAsFirstSibling();
    if (auto* rect = icon->get<engine::ui::RectTransform>()) {
        // One short side resets both: 200 × 100 becomes 120 × 120, while 118 × 118 is kept.
        if (rect->width() < MinimumSide || rect->height() < MinimumSide) {
            rect->setSizeWithCurrentAnchors(engine::ui::Axis::Horizontal, DefaultSide);
            rect->setSizeWithCurrentAnchors(engine::ui::Axis::Vertical, DefaultSide);
        }
    }
    return icon;
}

}  // namespace Blendora::Game::Factories::Icons
