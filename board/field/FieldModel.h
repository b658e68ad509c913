#pragma once
// Model of the board view's presenter; the board's state lives in FieldLogicModel.
#include "core/mvp/Model.h"

namespace Blendora::Game::Field {

class FieldModel final : public Core::MVP::Model {};

}  // namespace Blendora::Game::Field
