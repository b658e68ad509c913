/*
 * Demangles compiler type names through the C++ ABI and caches the text per type under a lock, so
 * concurrent first calls for one type store a single string.
 */
#include "core/utils/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace Blendora::Core::Utils {

namespace {

std::string demangle(const char* mangled) {
    int status = 0;
    // __cxa_demangle returns a malloc'd buffer, so the owner must release it with std::free rather
    // than delete.
    std::unique_ptr<char, void (*)(void*)> text(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && text ? std::string(text.get()) : std::string(mangled);
}

}  // namespace

const std::string& typeName(std::type_index type) {
    static std::mutex mutex;
    // Node-based map: references to the stored names survive later insertions.
    static std::unordered_map<std::type_index, std::string> names;
    std::lock_guard lock(mutex);
    auto it = names.find(type);
    if (it == names.end()) it = names.emplace(type, demangle(type.name())).first;
    return it->second;
}

}  // namespace Blendora::Core::Utils
