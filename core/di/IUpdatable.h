#pragma once
// Life-cycle contract: ticked by the container once per frame after the service is set up.
// Never bound as a contract.

namespace Blendora::SimpleDI::ReservedInterfaces {

class IUpdatable {
public:
    virtual ~IUpdatable() = default;
    virtual void Update() = 0;
};

}  // namespace Blendora::SimpleDI::ReservedInterfaces
