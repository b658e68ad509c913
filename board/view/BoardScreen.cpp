/*
 * Forwards registration to the view templates and takes the presence of a FieldCellComponent in
 * the scene as proof that the board is shown.
 */
#include "board/view/BoardScreen.h"

#include "board/view/BoardViewTemplates.h"
#include "board/view/FieldCellComponent.h"
#include "engine/scene/SceneManager.h"

namespace Blendora::Game::Field {

void BoardScreen::Register() { BoardViewTemplates::Register(); }

bool BoardScreen::Shown() { return engine::SceneManager::findObjectOfType<FieldCellComponent>() != nullptr; }

}  // namespace Blendora::Game::Field
