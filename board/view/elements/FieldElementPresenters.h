#pragma once
// Makes the presenter a view of the board screen needs: a generator presenter for a
// generator's view, an element presenter for any other element view. The view owns the
// new presenter. Null when the view is not one of the screen's (a headless board's view).
#include <memory>

#include "core/field/ElementType.h"
#include "core/services/IFieldElementPresenter.h"
#include "core/services/IFieldElementView.h"

namespace Blendora::Game::Field::Elements {

class FieldElementPresenters {
public:
    static std::shared_ptr<Core::FieldElements::IFieldElementPresenter> CreateFor(
        Core::FieldElements::IFieldElementView* view, Core::Configs::Types::ElementType type);
};

}  // namespace Blendora::Game::Field::Elements
