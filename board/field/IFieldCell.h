#pragma once
// A cell of the board view as the board state, the rules and the hints see it: its point,
// whether it is still locked, the element view standing on it, and the anchor that view
// sits under. The board screen's cell component implements it, and so does the headless
// board's cell. The defaults describe a cell with no view on it.
#include <cstdint>
#include <memory>

#include <glm/glm.hpp>

#include "core/field/GridPoint.h"
#include "engine/scene/Transform.h"

namespace Blendora::Core::FieldElements {
class IFieldElementPresenter;
}

namespace Blendora::Game::Field {

class IFieldCell {
public:
    virtual ~IFieldCell() = default;
    // Null when the cell has no anchor.
    virtual engine::Transform* ObjectContainer() const = 0;
    // The world position of the anchor: where an element view on this cell stands. An
    // interface cell answers in interface world units; by default the anchor transform's.
    virtual glm::vec3 AnchorPosition() const {
        engine::Transform* anchor = ObjectContainer();
        return anchor ? anchor->position() : glm::vec3(0.0f);
    }

    virtual Core::FieldElements::GridPoint Point() const { return Core::FieldElements::GridPoint::Default; }
    // Locked until bought.
    virtual bool IsLockedCell() const { return false; }
    // The element view on the cell; null when it has none.
    virtual std::shared_ptr<Core::FieldElements::IFieldElementPresenter> FieldElementPresenter() const {
        return nullptr;
    }

    // Rebuilding a cell from outside the board view (a restored snapshot). A cell type that
    // shows nothing ignores them.
    virtual void SetLocked(bool /*isLocked*/, std::int32_t /*cost*/) {}
    virtual void AttachObject(std::shared_ptr<Core::FieldElements::IFieldElementPresenter> /*presenter*/,
                              bool /*resetPosition*/) {}
    virtual void DetachObject() {}
};

}  // namespace Blendora::Game::Field
