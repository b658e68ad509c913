#pragma once
// Textures by the names materials give them (Material::texture). A name is either one added
// here (a model's embedded images are added under "<model resource path>#<image index>") or a
// resource path of a PNG, loaded on first use and kept. A name that is neither gives nothing
// and is warned about once. A model's image also keeps how its file samples it (wrap, filter,
// mipmaps), which the 3D backend uploads it with; other textures repeat, without mipmaps.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/gltf/GltfModel.h"
#include "engine/render/Texture.h"

namespace engine {

class TextureLibrary {
public:
    static void add(const std::string& name, std::shared_ptr<Texture> texture);
    static std::shared_ptr<Texture> find(std::string_view name);
    static bool remove(std::string_view name);
    static void clear();

    static void setSampler(const Texture& texture, const GltfSampler& sampler);
    // The sampler a model gave the texture, if any.
    static std::optional<GltfSampler> sampler(uint64_t textureId);
};

}  // namespace engine
