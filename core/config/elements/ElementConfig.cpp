/*
 * Makes, stores and hands out a kind's id, each method holding one mutex while it touches the
 * text.
 */
#include "core/config/elements/ElementConfig.h"

#include "core/config/Guid.h"

namespace Blendora::Core::Configs::Elements {

std::string ElementConfig::Id() const {
    std::lock_guard lock(_idMutex);
    // Check and fill share one lock, so threads racing on the first read get the same GUID.
    if (_id.empty()) _id = Guid::NewText();
    return _id;
}

void ElementConfig::SetId(std::string id) {
    std::lock_guard lock(_idMutex);
    _id = std::move(id);
}

std::string ElementConfig::GenerateGuid() {
    std::lock_guard lock(_idMutex);
    _id = Guid::NewText();
    return _id;
}

}  // namespace Blendora::Core::Configs::Elements
