/*
 * Chooses a presenter by element type and view class, and hands it to the view to own.
 */
#include "board/view/elements/FieldElementPresenters.h"

#include "board/view/elements/FieldElementGeneratorPresenter.h"
#include "board/view/elements/FieldElementPresenter.h"

namespace Blendora::Game::Field::Elements {

std::shared_ptr<Core::FieldElements::IFieldElementPresenter> FieldElementPresenters::CreateFor(
    Core::FieldElements::IFieldElementView* view, Core::Configs::Types::ElementType type) {
    auto* screenView = dynamic_cast<FieldElementView*>(view);
    if (!screenView) return nullptr;
    std::shared_ptr<Core::FieldElements::IFieldElementPresenter> presenter;
    // Both must match: a Generator type on a plain element view gets the regular presenter, which
    // needs no timer.
    if (type == Core::Configs::Types::ElementType::Generator && dynamic_cast<Generator::FieldElementGeneratorView*>(view))
        presenter = std::make_shared<Generator::FieldElementGeneratorPresenter>();
    else
        presenter = std::make_shared<FieldElementPresenter>();
    screenView->Own(presenter);
    // The presenter is not initialized with the view here; that is left to the caller.
    return presenter;
}

}  // namespace Blendora::Game::Field::Elements
