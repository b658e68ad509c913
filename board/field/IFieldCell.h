#pragma once
// What the board state reads of a cell view: the anchor its element view sits under.
// The board screen's cell component implements it; a headless board has no cells.
namespace engine {
class Transform;
}

namespace Blendora::Game::Field {

class IFieldCell {
public:
    virtual ~IFieldCell() = default;
    // Null when the cell has no anchor.
    virtual engine::Transform* ObjectContainer() const = 0;
};

}  // namespace Blendora::Game::Field
