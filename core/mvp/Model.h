#pragma once
// Empty base of models.
#include "core/mvp/IModel.h"

namespace Blendora::Core::MVP {

class Model : public IModel {};

}  // namespace Blendora::Core::MVP
