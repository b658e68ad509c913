/*
 * Contract for selling, unlocking and splitting a field element; the calls return nothing, so the
 * caller gets no result to check.
 */
#pragma once
#include "core/field/IFieldElement.h"

namespace Blendora::Core::Services {

class IElementService {
public:
    virtual ~IElementService() = default;
    virtual void TrySell(const FieldElements::FieldElementPtr& fieldElement) = 0;
    virtual void TryUnlock(const FieldElements::FieldElementPtr& fieldElement) = 0;
    virtual void TrySplit(const FieldElements::FieldElementPtr& fieldElement) = 0;
};

}  // namespace Blendora::Core::Services
