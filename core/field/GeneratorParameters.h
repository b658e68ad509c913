/*
 * Keeps a generator's charge state as plain values. Setters store what they are given, without
 * clamping, and change no other field, so code that alters the start time or calls CopyFrom must
 * bring the timers up to date itself.
 */
#pragma once
#include "core/field/IGeneratorParameters.h"

namespace Blendora::Core::FieldElements {

class GeneratorParameters final : public IGeneratorParameters {
public:
    // The clock is not consulted: this stays true after the charge time has run out, until the
    // start time is set back to 0.
    bool Charging() const override { return _startChargingTime != 0; }
    std::int32_t AvailableToDrop() const override { return _availableToDrop; }
    void SetAvailableToDrop(std::int32_t value) override { _availableToDrop = value; }
    std::int32_t ChargedCount() const override { return _chargedCount; }
    void SetChargedCount(std::int32_t value) override { _chargedCount = value; }
    std::int64_t StartChargingTime() const override { return _startChargingTime; }
    void SetStartChargingTime(std::int64_t value) override { _startChargingTime = value; }
    // Callers change the value through the returned Bindable, which is why this timer has no
    // setter.
    Utils::Bindable<float>& MinDropChargeTime() override { return _minDropChargeTime; }
    const Utils::Bindable<float>& MinDropChargeTime() const override { return _minDropChargeTime; }
    float MinDropFullChargeTime() const override { return _minDropFullChargeTime; }
    void SetMinDropFullChargeTime(float value) override { _minDropFullChargeTime = value; }
    float RemainChargeTime() const override { return _remainChargeTime; }
    void SetRemainChargeTime(float value) override { _remainChargeTime = value; }
    std::int32_t DroppedElements() const override { return _droppedElements; }
    void SetDroppedElements(std::int32_t value) override { _droppedElements = value; }
    void CopyFrom(const SavedGeneratorParameters& saved) override;

private:
    // Saved (SavedGeneratorParameters):
    std::int32_t _availableToDrop = 0;
    std::int32_t _chargedCount = 0;
    std::int64_t _startChargingTime = 0;
    std::int32_t _droppedElements = 0;
    // Not saved; recomputed from the clock:
    Utils::Bindable<float> _minDropChargeTime{0.0f};
    // A plain float, unlike the bindable timer above, so nothing can subscribe to its changes.
    float _minDropFullChargeTime = 0.0f;
    float _remainChargeTime = 0.0f;
};

}  // namespace Blendora::Core::FieldElements
