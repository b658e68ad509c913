#pragma once
// glTF models by resource path ("Models/Morbles/Bodies/Body_Normal"), each read once and then
// shared: the model's meshes and materials are the ones every instance starts from. On first
// load the model's images go into the TextureLibrary as "<path>#<index>" and its materials'
// "#<index>" texture names are rewritten to those names. Main thread only.
#include <memory>
#include <string_view>

#include "engine/gltf/GltfModel.h"

namespace engine {

class ModelCache {
public:
    // The model, loaded on first use; null (logged by the loader) when it cannot be read. A
    // failed load is tried again on the next call.
    static std::shared_ptr<GltfModel> load(std::string_view resourcePath);
    static bool contains(std::string_view resourcePath);
    static size_t size();
    // Forgets every model (and the textures they added).
    static void clear();
};

// Adds the model's images to the TextureLibrary under "<key>#<index>" and points its materials'
// "#<index>" texture names at them. An image that does not decode is skipped with a warning.
void registerModelTextures(GltfModel& model, const std::string& key);

}  // namespace engine
