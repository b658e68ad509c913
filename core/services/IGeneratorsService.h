/*
 * Takes requests on a generator, passed as an ordinary field element; they return nothing, so the
 * call itself does not tell whether the attempt succeeded.
 */
#pragma once
#include "core/field/IFieldElement.h"

namespace Blendora::Core::Services {

class IGeneratorsService {
public:
    virtual ~IGeneratorsService() = default;
    virtual void TryOpen(const FieldElements::FieldElementPtr& generator) = 0;
    virtual void TrySkipOpening(const FieldElements::FieldElementPtr& generator) = 0;
    virtual void TrySkipCharging(const FieldElements::FieldElementPtr& generator) = 0;
};

}  // namespace Blendora::Core::Services
