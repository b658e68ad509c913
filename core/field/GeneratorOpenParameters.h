/*
 * Keeps a generator's opening start time beside a bindable countdown. The two are independent:
 * setting the start time neither computes nor resets RemainingTime.
 */
#pragma once
#include "core/field/IGeneratorOpenParameters.h"

namespace Blendora::Core::FieldElements {

class GeneratorOpenParameters final : public IGeneratorOpenParameters {
public:
    // Derived from the start time, so setting that to 0 ends the opening state without a separate
    // flag.
    bool IsOpening() const override { return _startOpeningTime != 0; }
    std::int64_t StartOpeningTime() const override { return _startOpeningTime; }
    void SetStartOpeningTime(std::int64_t value) override { _startOpeningTime = value; }
    Utils::Bindable<float>& RemainingTime() override { return _remainingTime; }
    const Utils::Bindable<float>& RemainingTime() const override { return _remainingTime; }
    void CopyFrom(const SavedGeneratorOpenParameters& saved) override;

private:
    // Saved (SavedGeneratorOpenParameters):
    std::int64_t _startOpeningTime = 0;
    // Not saved:
    Utils::Bindable<float> _remainingTime{0.0f};
};

}  // namespace Blendora::Core::FieldElements
