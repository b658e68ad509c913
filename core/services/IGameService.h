#pragma once
// The contract the game service is bound under; it has no operations.

namespace Blendora::Core::Services {

class IGameService {
public:
    virtual ~IGameService() = default;
};

}  // namespace Blendora::Core::Services
