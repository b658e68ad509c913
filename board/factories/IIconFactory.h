#pragma once
// Makes the icon object of an element kind for the element views.
#include "core/config/elements/ElementConfig.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace Blendora::Game::Factories::Icons {

class IIconFactory {
public:
    virtual ~IIconFactory() = default;
    // The new icon object, first child of parent when one is given; null when the kind has no
    // icon template.
    virtual engine::GameObject* CreateIcon(const Core::Configs::Elements::ElementConfigPtr& config,
                                           engine::Transform* parent) = 0;
};

}  // namespace Blendora::Game::Factories::Icons
