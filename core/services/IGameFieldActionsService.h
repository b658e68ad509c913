#pragma once
// The contract the board action service is bound under; it has no operations.

namespace Blendora::Core::Services {

class IGameFieldActionsService {
public:
    virtual ~IGameFieldActionsService() = default;
};

}  // namespace Blendora::Core::Services
