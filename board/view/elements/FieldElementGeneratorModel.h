#pragma once
// The state of a generator's view: the same as any element's.
#include "board/view/elements/FieldElementModel.h"

namespace Blendora::Game::Field::Elements::Generator {

class FieldElementGeneratorModel final : public FieldElementModel {};

}  // namespace Blendora::Game::Field::Elements::Generator
