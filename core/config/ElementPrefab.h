#pragma once
// The element view template used for elements of one type.
#include <string>

#include "core/field/ElementType.h"

namespace Blendora::Game::Configs {

struct ElementPrefab {
    Core::Configs::Types::ElementType Type = Core::Configs::Types::ElementType::Regular;
    std::string Prefab;  // the template's resource path
};

}  // namespace Blendora::Game::Configs
