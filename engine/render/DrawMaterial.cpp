/*
 * Keeps a material's textures and floats as lists of name and value pairs searched from the front,
 * and holds the fragment shader sources in one process-wide map. A material names its shader by
 * string only; find turns that name into source. One mutex guards the map, so registering and
 * looking up may come from different threads.
 */
#include "engine/render/DrawMaterial.h"

#include <map>
#include <mutex>

namespace engine {

std::shared_ptr<Texture> DrawMaterial::texture(const std::string& sampler) const {
    for (const auto& [name, value] : textures)
        if (name == sampler) return value;
    return nullptr;
}

// Overwrites in place when the name is known, so setting a name twice adds no second entry and
// keeps its position in the list.
void DrawMaterial::setTexture(const std::string& sampler, std::shared_ptr<Texture> value) {
    for (auto& [name, existing] : textures) {
        if (name == sampler) {
            existing = std::move(value);
            return;
        }
    }
    textures.emplace_back(sampler, std::move(value));
}

void DrawMaterial::setFloat(const std::string& name, float value) {
    for (auto& [key, existing] : floats) {
        if (key == name) {
            existing = value;
            return;
        }
    }
    floats.emplace_back(name, value);
}

namespace {
std::mutex& registryMutex() {
    static std::mutex mutex;
    return mutex;
}
std::map<std::string, std::string>& registry() {
    static std::map<std::string, std::string> shaders;
    return shaders;
}
}  // namespace

void DrawShaders::registerShader(const std::string& name, const std::string& fragmentSource) {
    std::lock_guard lock(registryMutex());
    registry()[name] = fragmentSource;
}

const std::string* DrawShaders::find(const std::string& name) {
    std::lock_guard lock(registryMutex());
    // Entries are never removed, so the pointer stays valid.
    const auto it = registry().find(name);
    return it == registry().end() ? nullptr : &it->second;
}

}  // namespace engine
