#pragma once
// Board templates and other objects by resource path. The generic form asks for an object
// made as a T; the implementation answers null when it has none of that type at the path.
#include <memory>
#include <string_view>
#include <typeindex>

namespace Blendora::Core::Services {

class IResourcesLoaderService {
public:
    virtual ~IResourcesLoaderService() = default;

    // An object created as the given type (so the pointer is a T*), or null.
    virtual std::shared_ptr<void> GetObject(std::type_index type, std::string_view path) = 0;

    template <class T>
    std::shared_ptr<T> GetObject(std::string_view path) {
        return std::static_pointer_cast<T>(GetObject(typeid(T), path));
    }
};

}  // namespace Blendora::Core::Services
