/*
 * Finds the scene's main canvas by its tag and remembers it through a handle, so the scene is
 * searched again only when that handle no longer locks.
 */
#include "board/services/game/GameServiceModel.h"

#include "engine/log/Log.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"

namespace Blendora::Game::Services {

engine::ui::Canvas* GameServiceModel::MainCanvas() {
    if (auto* canvas = _mainCanvas.lock()) return canvas;
    engine::GameObject* object = engine::SceneManager::findWithTag(MainCanvasTag);
    auto* canvas = object ? object->get<engine::ui::Canvas>() : nullptr;
    if (!canvas) {
        engine::Log::error("[GameServiceModel] The scene has no canvas tagged \"MainCanvas\".");
        // A failure is not remembered, so the next call searches again.
        _mainCanvas = {};
        return nullptr;
    }
    _mainCanvas = canvas->handleAs<engine::ui::Canvas>();
    return canvas;
}

}  // namespace Blendora::Game::Services
