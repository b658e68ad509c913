#pragma once
// A generator's charge state. The saved part (ready drops, charge start, drops made,
// gathered charges) survives a restart; the timers are recomputed by the generator rules.
#include <cstdint>

#include "core/utils/Bindable.h"

namespace Blendora::Core::FieldElements {

struct SavedGeneratorParameters;

class IGeneratorParameters {
public:
    virtual ~IGeneratorParameters() = default;
    // True while StartChargingTime is not 0.
    virtual bool Charging() const = 0;
    virtual std::int32_t AvailableToDrop() const = 0;
    virtual void SetAvailableToDrop(std::int32_t value) = 0;
    virtual std::int32_t ChargedCount() const = 0;
    virtual void SetChargedCount(std::int32_t value) = 0;
    // Unix seconds; 0 = not charging.
    virtual std::int64_t StartChargingTime() const = 0;
    virtual void SetStartChargingTime(std::int64_t value) = 0;
    // Seconds until the next batch is ready; timers subscribe to it.
    virtual Utils::Bindable<float>& MinDropChargeTime() = 0;
    virtual const Utils::Bindable<float>& MinDropChargeTime() const = 0;
    virtual float MinDropFullChargeTime() const = 0;
    virtual void SetMinDropFullChargeTime(float value) = 0;
    virtual float RemainChargeTime() const = 0;
    virtual void SetRemainChargeTime(float value) = 0;
    virtual std::int32_t DroppedElements() const = 0;
    virtual void SetDroppedElements(std::int32_t value) = 0;
    // Takes the saved members; the timers are left for the generator rules.
    virtual void CopyFrom(const SavedGeneratorParameters& saved) = 0;
};

}  // namespace Blendora::Core::FieldElements
