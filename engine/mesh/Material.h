#pragma once
// What a surface looks like, without any renderer: the name of the shader that draws it and
// its named colour, float and texture properties. A texture property holds the name the
// renderer resolves (a resource path, or "#<n>" for image n of the model it came from).
// Materials are shared by pointer; recolouring works on a clone so the source stays intact.
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Material {
public:
    explicit Material(std::string name = {}, std::string shaderName = {})
        : _name(std::move(name)), _shaderName(std::move(shaderName)) {}

    const std::string& name() const { return _name; }
    void setName(std::string name) { _name = std::move(name); }
    const std::string& shaderName() const { return _shaderName; }
    void setShaderName(std::string shaderName);

    void setColor(std::string_view property, const glm::vec4& color);
    std::optional<glm::vec4> color(std::string_view property) const;
    void setFloat(std::string_view property, float value);
    std::optional<float> floatValue(std::string_view property) const;
    void setTexture(std::string_view property, std::string texture);
    std::optional<std::string> texture(std::string_view property) const;

    const std::map<std::string, glm::vec4, std::less<>>& colors() const { return _colors; }
    const std::map<std::string, float, std::less<>>& floats() const { return _floats; }
    const std::map<std::string, std::string, std::less<>>& textures() const { return _textures; }

    // Draw order among materials; -1 (the default) takes the shader's own queue. Opaque
    // surfaces draw first (2000), then transparent ones (3000 and above) back to front.
    int renderQueue() const { return _renderQueue; }
    void setRenderQueue(int queue);

    // A new material with the same shader, properties and queue (its revision starts at 0).
    std::shared_ptr<Material> clone() const;
    // Bumped on every change, so a renderer knows its uploaded copy is stale.
    uint64_t revision() const { return _revision; }

private:
    std::string _name;
    std::string _shaderName;
    std::map<std::string, glm::vec4, std::less<>> _colors;
    std::map<std::string, float, std::less<>> _floats;
    std::map<std::string, std::string, std::less<>> _textures;
    int _renderQueue = -1;
    uint64_t _revision = 0;
};

}  // namespace engine
