/*
 * Restores the saved start time only; RemainingTime keeps its value until other code sets it.
 */
#include "core/field/GeneratorOpenParameters.h"

#include "core/field/SavedGeneratorOpenParameters.h"

namespace Blendora::Core::FieldElements {

void GeneratorOpenParameters::CopyFrom(const SavedGeneratorOpenParameters& saved) {
    _startOpeningTime = saved.StartOpeningTime;
}

}  // namespace Blendora::Core::FieldElements
