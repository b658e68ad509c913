/*
 * Gives each new node its own id and duplicates nodes through their setters.
 */
#include "core/config/schemes/ElementNodeData.h"

#include "core/config/Guid.h"

namespace Blendora::Core::Schemes::Data {

ElementNodeData::ElementNodeData() : _id(Configs::Guid::NewText()) {}

std::shared_ptr<IElementNodeData> ElementNodeData::Copy() const {
    // The constructor has already given the copy a new id, so _id is not carried over; the kind is
    // shared, not cloned.
    auto copy = std::make_shared<ElementNodeData>();
    copy->SetPosition(_position);
    copy->SetElementConfig(_elementConfig);
    return copy;
}

}  // namespace Blendora::Core::Schemes::Data
