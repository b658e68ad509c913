#pragma once
// Life-cycle contract: called once by the container when the service is set up, after its
// injected members are filled. Never bound as a contract.

namespace Blendora::SimpleDI::ReservedInterfaces {

class IInitializable {
public:
    virtual ~IInitializable() = default;
    virtual void Initialize() = 0;
};

}  // namespace Blendora::SimpleDI::ReservedInterfaces
