#pragma once
// The contract the info panel service is bound under; it has no operations.

namespace Blendora::Core::Services {

class IInfoPanelService {
public:
    virtual ~IInfoPanelService() = default;
};

}  // namespace Blendora::Core::Services
