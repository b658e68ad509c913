#pragma once
// Makes the board view and its cells from their templates.
#include <memory>

#include "board/field/IFieldCell.h"
#include "board/view/IFieldPresenter.h"
#include "core/field/GridPoint.h"

namespace engine {
class GameObject;
}

namespace Blendora::Game::Factories::Field {

class IFieldFactory {
public:
    virtual ~IFieldFactory() = default;
    // The presenter of the board view found under parent (inactive ones too) or made from the
    // board template under it; null without a parent and a view.
    virtual std::shared_ptr<Game::Field::IFieldPresenter> CreateField(engine::GameObject* parent) = 0;
    // A cell made from the even or odd template (a checkerboard, (0,0) even) under parent and
    // initialised with its point; null when the template has no cell.
    virtual Game::Field::IFieldCell* CreateFieldCell(engine::GameObject* parent,
                                                     Core::FieldElements::GridPoint gridPoint) = 0;
};

}  // namespace Blendora::Game::Factories::Field
