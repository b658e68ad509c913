/*
 * Searches the active scene's root objects for the shell's overlay canvas and creates one when the
 * search fails.
 */
#include "shell/windows/ShellOverlay.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIBuild.h"

namespace Drevikon::UI {

engine::GameObject& ShellOverlay::Canvas() {
    // The name alone is not enough: a destroyed root or one without a Canvas is passed over.
    for (auto& root : engine::SceneManager::activeScene().roots())
        if (root->name() == CanvasName && !root->destroyed() && root->get<engine::ui::Canvas>()) return *root;
    return engine::ui::createCanvas(CanvasName, SortingOrder, SortingLayer);
}

}  // namespace Drevikon::UI
