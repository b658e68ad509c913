/*
 * Collects the distinct message types in registration order, in one list made on first use.
 */
#include "core/messages/MessageTypes.h"

#include <algorithm>

namespace Blendora::Core::Messages {

namespace {

std::vector<std::type_index>& known() {
    static auto* types = new std::vector<std::type_index>;
    return *types;
}

}  // namespace

void MessageTypes::add(std::type_index type) {
    auto& types = known();
    // The linear search keeps registration order, and a repeated type leaves the list unchanged.
    if (std::find(types.begin(), types.end(), type) == types.end()) types.push_back(type);
}

std::vector<std::type_index> MessageTypes::All() { return known(); }

bool MessageTypes::IsKnown(std::type_index type) {
    auto& types = known();
    return std::find(types.begin(), types.end(), type) != types.end();
}

}  // namespace Blendora::Core::Messages
