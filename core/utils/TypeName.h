#pragma once
// Readable full type names for log and exception texts, in C++ form with the namespace:
// typeName<Blendora::Game::Services::ConfigsService>() == "Blendora::Game::Services::ConfigsService".
// Every text that names a type uses this one registry, so the form is the same everywhere.
// Names come from the compiler's type information, worked out once per type and cached.
#include <string>
#include <typeindex>
#include <typeinfo>

namespace Blendora::Core::Utils {

// Thread-safe; the returned reference stays valid for the life of the process.
const std::string& typeName(std::type_index type);

template <class T>
const std::string& typeName() {
    return typeName(std::type_index(typeid(T)));
}

}  // namespace Blendora::Core::Utils
