#include "board/factories/FieldFactory.h"

#include "board/factories/headless/HeadlessFieldCell.h"
#include "board/factories/headless/HeadlessFieldPresenter.h"
#include "board/factories/headless/HeadlessFieldView.h"
#include "board/services/game/TemplateAsset.h"
#include "engine/scene/GameObject.h"

namespace Blendora::Game::Factories::Field {

using Game::Field::Headless::HeadlessFieldCell;
using Game::Field::Headless::HeadlessFieldPresenter;
using Game::Field::Headless::HeadlessFieldView;

const char* FieldFactory::CellTemplateFor(Core::FieldElements::GridPoint gridPoint) {
    const std::int64_t sum = std::int64_t{gridPoint.X()} + gridPoint.Y();
    return sum % 2 != 0 ? OddCellPath : EvenCellPath;
}

engine::GameObject* FieldFactory::Instantiate(const char* path, engine::GameObject* parent) const {
    if (!_resourcesLoaderService) return nullptr;
    auto asset = _resourcesLoaderService->GetObject<Services::TemplateAsset>(path);
    return asset ? asset->Instantiate(parent) : nullptr;
}

std::shared_ptr<Game::Field::IFieldPresenter> FieldFactory::CreateField(engine::GameObject* parent) {
    if (!parent) return nullptr;
    HeadlessFieldView* view = parent->getInChildren<HeadlessFieldView>(/*includeInactive=*/true);
    if (!view)
        if (auto* made = Instantiate(FieldViewPath, parent)) view = made->get<HeadlessFieldView>();
    if (!view) return nullptr;
    auto presenter = std::make_shared<HeadlessFieldPresenter>();
    presenter->Initialize(view);
    view->Initialize();
    return presenter;
}

Game::Field::IFieldCell* FieldFactory::CreateFieldCell(engine::GameObject* parent,
                                                       Core::FieldElements::GridPoint gridPoint) {
    auto* object = Instantiate(CellTemplateFor(gridPoint), parent);
    auto* cell = object ? object->get<HeadlessFieldCell>() : nullptr;
    if (cell) cell->Initialize(gridPoint);
    return cell;
}

}  // namespace Blendora::Game::Factories::Field
