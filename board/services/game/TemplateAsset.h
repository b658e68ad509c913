#pragma once
// A scene template found in the template registry by its resource path: what the board
// factories load through the resources loader and then instantiate.
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"

namespace Blendora::Game::Services {

struct TemplateAsset {
    std::string Path;

    // A new object built by the template, under parent (a scene root when null).
    engine::GameObject* Instantiate(engine::GameObject* parent = nullptr) const {
        return engine::Templates::instantiate(Path, parent);
    }
};

}  // namespace Blendora::Game::Services
