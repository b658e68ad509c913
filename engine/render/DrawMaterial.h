#pragma once
// A material for 2D geometry: a fragment shader registered by name with DrawShaders, the
// textures it samples (by sampler name), its float uniforms and how it blends. Geometry with
// no material draws with the batcher's own shader and alpha blending. A material is shared
// and read-only once handed to a DrawList; commands compare materials by identity.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/Texture.h"

namespace engine {

enum class DrawBlend { Normal, Additive, Multiply, Screen };

struct DrawMaterial {
    std::string shader;  // empty: the batcher's own shader
    std::vector<std::pair<std::string, std::shared_ptr<Texture>>> textures;
    std::vector<std::pair<std::string, float>> floats;
    DrawBlend blend = DrawBlend::Normal;

    // The texture bound under that sampler name; null when there is none.
    std::shared_ptr<Texture> texture(const std::string& sampler) const;
    void setTexture(const std::string& sampler, std::shared_ptr<Texture> value);
    void setFloat(const std::string& name, float value);
};

// Fragment shaders for DrawMaterial, registered by name. A shader receives `in vec2 vUv`,
// `in vec4 vColor` (the vertex colour, unmodified), `uniform sampler2D uTexture` (the
// command's texture), its material's samplers and floats by name, and writes `fragColor`.
class DrawShaders {
public:
    static void registerShader(const std::string& name, const std::string& fragmentSource);
    // The source registered under the name; null when there is none.
    static const std::string* find(const std::string& name);
};

}  // namespace engine
