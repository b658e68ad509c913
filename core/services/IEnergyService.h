#pragma once
// The contract the energy service is bound under; it has no operations.

namespace Blendora::Core::Services {

class IEnergyService {
public:
    virtual ~IEnergyService() = default;
};

}  // namespace Blendora::Core::Services
