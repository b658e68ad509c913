/*
 * Builds the board's presenter and its cells, accepting either screen or headless components from
 * the same template paths. Whichever component is found decides the presenter, with the screen one
 * preferred. Templates come through the resources loader, and without it or the asset the result
 * is null.
 */
#include "board/factories/FieldFactory.h"

#include "board/factories/headless/HeadlessFieldCell.h"
#include "board/factories/headless/HeadlessFieldPresenter.h"
#include "board/factories/headless/HeadlessFieldView.h"
#include "board/services/game/TemplateAsset.h"
#include "board/view/FieldCellComponent.h"
#include "board/view/FieldPresenter.h"
#include "board/view/FieldView.h"
#include "engine/scene/GameObject.h"

namespace Blendora::Game::Factories::Field {

using Game::Field::Headless::HeadlessFieldCell;
using Game::Field::Headless::HeadlessFieldPresenter;
using Game::Field::Headless::HeadlessFieldView;

const char* FieldFactory::CellTemplateFor(Core::FieldElements::GridPoint gridPoint) {
    // Widened to 64 bits before adding, so large coordinates cannot overflow.
    const std::int64_t sum = std::int64_t{gridPoint.X()} + gridPoint.Y();
    // Compared with 0 rather than 1 because a negative odd sum leaves -1: (2, 3) sums to 5 and
    // (-1, 0) to -1, and both take the odd template.
    return sum % 2 != 0 ? OddCellPath : EvenCellPath;
}

engine::GameObject* FieldFactory::Instantiate(const char* path, engine::GameObject* parent) const {
    if (!_resourcesLoaderService) return nullptr;
    auto asset = _resourcesLoaderService->GetObject<Services::TemplateAsset>(path);
    return asset ? asset->Instantiate(parent) : nullptr;
}

std::shared_ptr<Game::Field::IFieldPresenter> FieldFactory::CreateField(engine::GameObject* parent) {
    if (!parent) return nullptr;
    // The board screen's view when its templates are registered, else the headless one.
    auto* screenView = parent->getInChildren<Game::Field::FieldView>(/*includeInactive=*/true);
    // The headless view is looked for only when there is no screen view; inactive objects count in
    // both searches, so a hidden board is reused instead of doubled.
    HeadlessFieldView* view = screenView ? nullptr : parent->getInChildren<HeadlessFieldView>(/*includeInactive=*/true);
    if (!screenView && !view)
        if (auto* made = Instantiate(FieldViewPath, parent)) {
            // The template may carry either component, so both are asked for and the branches
            // below sort them out.
            screenView = made->get<Game::Field::FieldView>();
            view = made->get<HeadlessFieldView>();
        }
    if (screenView) {
        auto presenter = std::make_shared<Game::Field::FieldPresenter>();
        // The presenter is attached before the view is initialized, here and in the headless
        // branch.
        presenter->Initialize(screenView);
        screenView->Initialize();
        return presenter;
    }
    if (!view) return nullptr;
    auto presenter = std::make_shared<HeadlessFieldPresenter>();
    presenter->Initialize(view);
    view->Initialize();
    return presenter;
}

Game::Field::IFieldCell* FieldFactory::CreateFieldCell(engine::GameObject* parent,
                                                       Core::FieldElements::GridPoint gridPoint) {
    auto* object = Instantiate(CellTemplateFor(gridPoint), parent);
    if (!object) return nullptr;
    // The returned pointer is the component on the new object; the factory keeps no reference to
    // it.
    if (auto* screenCell = object->get<Game::Field::FieldCellComponent>()) {
        screenCell->Initialize(gridPoint);
        return screenCell;
    }
    auto* cell = object->get<HeadlessFieldCell>();
    if (cell) cell->Initialize(gridPoint);
    // Null when the template carries neither cell component.
    return cell;
}

}  // namespace Blendora::Game::Factories::Field
