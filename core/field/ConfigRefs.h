#pragma once
// Shared, read-only configuration assets as the board's live elements refer to them.
#include <memory>

namespace Blendora::Core::Configs::Elements {
class ElementConfig;
}
namespace Blendora::Core::Configs::Data {
class EvolutionData;
}

namespace Blendora::Core::FieldElements {

using ElementConfigPtr = std::shared_ptr<Configs::Elements::ElementConfig>;
using EvolutionDataPtr = std::shared_ptr<Configs::Data::EvolutionData>;

}  // namespace Blendora::Core::FieldElements
