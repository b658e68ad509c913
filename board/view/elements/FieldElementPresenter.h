#pragma once
// The presenter of a regular element's view.
#include "board/view/elements/FieldElementModel.h"
#include "board/view/elements/FieldElementPresenterBase.h"
#include "board/view/elements/FieldElementView.h"

namespace Blendora::Game::Field::Elements {

class FieldElementPresenter final : public FieldElementPresenterBase<FieldElementView, FieldElementModel> {};

}  // namespace Blendora::Game::Field::Elements
