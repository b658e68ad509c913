/*
 * Finds the child object that holds the cells, creating it when missing, so later calls find the
 * same one.
 */
#include "board/factories/headless/HeadlessFieldView.h"

#include "engine/scene/GameObject.h"

namespace Blendora::Game::Field::Headless {

engine::GameObject& HeadlessFieldView::CellsContainer() {
    if (auto* container = gameObject().find(CellsContainerName)) return *container;
    return engine::GameObject::create(CellsContainerName, &gameObject());
}

}  // namespace Blendora::Game::Field::Headless
