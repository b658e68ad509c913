#pragma once
// The contract the board-state service is bound under; it has no operations of its own.

namespace Blendora::Game::Field {

class IFieldLogic {
public:
    virtual ~IFieldLogic() = default;
};

}  // namespace Blendora::Game::Field
