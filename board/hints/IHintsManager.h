#pragma once
// The contract the merge-hint manager is bound under; it has no operations.

namespace Blendora::Game::Managers {

class IHintsManager {
public:
    virtual ~IHintsManager() = default;
};

}  // namespace Blendora::Game::Managers
