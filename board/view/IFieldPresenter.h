#pragma once
// The board view's presenter as the board service starts it: Initialize builds the grid,
// puts the element views on their cells and follows the board messages from then on.
namespace Blendora::Game::Field {

class IFieldPresenter {
public:
    virtual ~IFieldPresenter() = default;
    virtual void Initialize() = 0;
};

}  // namespace Blendora::Game::Field
