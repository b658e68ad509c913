/*
 * Holds a material's shader name, render queue and named properties, with colors, floats and
 * textures in separate maps, so one name can exist in each. Every setter here raises _revision,
 * even when the value is unchanged, so comparing revisions shows whether a setter ran. Reading a
 * property that was never set gives nullopt.
 */
#include "engine/mesh/Material.h"

namespace engine {

namespace {
// Looks up by string_view first, so a std::string key is built only for a new property.
template <class Map, class Value>
void put(Map& map, std::string_view key, Value value) {
    const auto it = map.find(key);
    if (it == map.end()) map.emplace(std::string(key), std::move(value));
    else it->second = std::move(value);
}

template <class Map>
auto get(const Map& map, std::string_view key) -> std::optional<typename Map::mapped_type> {
    const auto it = map.find(key);
    if (it == map.end()) return std::nullopt;
    return it->second;
}
}  // namespace

void Material::setShaderName(std::string shaderName) {
    _shaderName = std::move(shaderName);
    ++_revision;
}

void Material::setColor(std::string_view property, const glm::vec4& color) {
    put(_colors, property, color);
    ++_revision;
}

std::optional<glm::vec4> Material::color(std::string_view property) const { return get(_colors, property); }

void Material::setFloat(std::string_view property, float value) {
    put(_floats, property, value);
    ++_revision;
}

std::optional<float> Material::floatValue(std::string_view property) const { return get(_floats, property); }

void Material::setTexture(std::string_view property, std::string texture) {
    put(_textures, property, std::move(texture));
    ++_revision;
}

std::optional<std::string> Material::texture(std::string_view property) const { return get(_textures, property); }

void Material::setRenderQueue(int queue) {
    _renderQueue = queue;
    ++_revision;
}

// The fields are assigned directly and _revision is not carried over, so revisions of a material
// and its clone cannot be compared.
std::shared_ptr<Material> Material::clone() const {
    auto copy = std::make_shared<Material>(_name, _shaderName);
    copy->_renderQueue = _renderQueue;
    copy->_colors = _colors;
    copy->_floats = _floats;
    copy->_textures = _textures;
    return copy;
}

}  // namespace engine
