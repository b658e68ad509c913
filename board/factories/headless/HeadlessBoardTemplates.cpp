/*
 * Registers the headless board, cell and element view templates under the paths FieldFactory and
 * the caller name, so the usual factories find headless components there.
 */
#include "board/factories/headless/HeadlessBoardTemplates.h"

#include "board/factories/FieldFactory.h"
#include "board/factories/headless/HeadlessFieldCell.h"
#include "board/factories/headless/HeadlessFieldView.h"
#include "board/field/headless/HeadlessFieldElementView.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"

namespace Blendora::Game::Field::Headless {

using Factories::Field::FieldFactory;

void HeadlessBoardTemplates::Register(const std::vector<std::string>& elementViewPaths) {
    engine::Templates::registerTemplate(FieldFactory::FieldViewPath, [](engine::GameObject& root) {
        root.add<HeadlessFieldView>();
        engine::GameObject::create(HeadlessFieldView::CellsContainerName, &root);
    });
    // Even and odd cells share one builder, as they differ only in path.
    for (const char* path : {FieldFactory::EvenCellPath, FieldFactory::OddCellPath})
        engine::Templates::registerTemplate(path, [](engine::GameObject& root) {
            root.add<HeadlessFieldCell>();
            engine::GameObject::create(HeadlessFieldCell::ObjectContainerName, &root);
        });
    // Element view paths come from the caller; an empty list registers only the board and cells.
    for (const auto& path : elementViewPaths) HeadlessFieldElementView::RegisterTemplate(path);
}

}  // namespace Blendora::Game::Field::Headless
