#pragma once
// Makes the board view and its cells from the templates "Prefabs/Field/FieldContainer",
// "Prefabs/Field/FieldCellEven" and "Prefabs/Field/FieldCellOdd", loaded through the
// resources loader. A board view already under the parent is reused.
//
// The board is the headless one until the board screen registers its own templates.
#include <memory>

#include "board/view/IFieldFactory.h"
#include "core/di/DiContainer.h"
#include "core/di/Inject.h"
#include "core/services/IResourcesLoaderService.h"

namespace Blendora::Game::Factories::Field {

class FieldFactory final : public IFieldFactory {
public:
    using Interfaces = SimpleDI::InterfaceList<IFieldFactory>;
    static constexpr auto Inject() { return SimpleDI::injectList(&FieldFactory::_resourcesLoaderService); }

    static constexpr const char* FieldViewPath = "Prefabs/Field/FieldContainer";
    static constexpr const char* OddCellPath = "Prefabs/Field/FieldCellOdd";
    static constexpr const char* EvenCellPath = "Prefabs/Field/FieldCellEven";

    std::shared_ptr<Game::Field::IFieldPresenter> CreateField(engine::GameObject* parent) override;
    Game::Field::IFieldCell* CreateFieldCell(engine::GameObject* parent,
                                             Core::FieldElements::GridPoint gridPoint) override;

    // The cell template of a point: odd when row + column is odd.
    static const char* CellTemplateFor(Core::FieldElements::GridPoint gridPoint);

private:
    engine::GameObject* Instantiate(const char* path, engine::GameObject* parent) const;

    // From the container:
    Core::Services::IResourcesLoaderService* _resourcesLoaderService = nullptr;
};

}  // namespace Blendora::Game::Factories::Field
