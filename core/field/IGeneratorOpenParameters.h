#pragma once
// The opening state of a generator that has not been opened yet; absent once it is open.
#include <cstdint>

#include "core/utils/Bindable.h"

namespace Blendora::Core::FieldElements {

struct SavedGeneratorOpenParameters;

class IGeneratorOpenParameters {
public:
    virtual ~IGeneratorOpenParameters() = default;
    // True while StartOpeningTime is not 0.
    virtual bool IsOpening() const = 0;
    // Unix seconds; 0 = not started.
    virtual std::int64_t StartOpeningTime() const = 0;
    virtual void SetStartOpeningTime(std::int64_t value) = 0;
    // Seconds left to open.
    virtual Utils::Bindable<float>& RemainingTime() = 0;
    virtual const Utils::Bindable<float>& RemainingTime() const = 0;
    virtual void CopyFrom(const SavedGeneratorOpenParameters& saved) = 0;
};

}  // namespace Blendora::Core::FieldElements
