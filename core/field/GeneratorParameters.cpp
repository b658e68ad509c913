/*
 * Copies the four saved values as they are, without range checks; Charging follows the restored
 * start time at once.
 */
#include "core/field/GeneratorParameters.h"

#include "core/field/SavedGeneratorParameters.h"

namespace Blendora::Core::FieldElements {

void GeneratorParameters::CopyFrom(const SavedGeneratorParameters& saved) {
    _availableToDrop = saved.AvailableToDrop;
    _startChargingTime = saved.StartChargingTime;
    _droppedElements = saved.DroppedElements;
    _chargedCount = saved.ChargedCount;
}

}  // namespace Blendora::Core::FieldElements
