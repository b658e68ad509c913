/*
 * Loads each glTF model once, publishes its embedded images in the TextureLibrary and hands the
 * same model to later callers. load searches a static table and, on a miss, runs the loader and
 * addTextures, then stores the model with the texture names it added. clear uses those names to
 * take the textures out again; textures published through registerModelTextures are not recorded,
 * so clear leaves them.
 */
#include "engine/render3d/ModelCache.h"

#include <map>
#include <string>

#include "engine/globals/GlobalResets.h"
#include "engine/gltf/GltfLoader.h"
#include "engine/log/Log.h"
#include "engine/render3d/TextureLibrary.h"

namespace engine {

namespace {
struct Cached {
    std::shared_ptr<GltfModel> model;
    std::vector<std::string> textures;  // names it added to the texture library
};
// The transparent comparator lets a string_view be looked up without building a string.
std::map<std::string, Cached, std::less<>>& models() {
    static std::map<std::string, Cached, std::less<>> table;
    return table;
}

std::vector<std::string> addTextures(GltfModel& model, const std::string& key) {
    std::vector<std::string> added;
    for (size_t i = 0; i < model.images.size(); ++i) {
        const GltfImage& source = model.images[i];
        if (source.encoded.empty()) {
            // Only images inside the file are used; a file beside it would be a path from the model.
            Log::warning("[ModelCache] Image " + std::to_string(i) + " of " + key + " is not embedded; skipped.");
            continue;
        }
        auto image = Image::decode(source.encoded.data(), source.encoded.size());
        if (!image) {
            Log::warning("[ModelCache] Image " + std::to_string(i) + " of " + key + " does not decode; skipped.");
            continue;
        }
        // The name uses the image's own index, not a running count. If image 1 of three is
        // skipped, the others are still "#0" and "#2", as the materials refer to them.
        const std::string name = key + "#" + std::to_string(i);
        auto texture = Texture::create(std::move(*image), name);
        texture->setFilter(source.sampler.magNearest ? TextureFilter::Nearest : TextureFilter::Linear);
        TextureLibrary::setSampler(*texture, source.sampler);
        TextureLibrary::add(name, std::move(texture));
        added.push_back(name);
    }
    for (const auto& material : model.materials) {
        if (!material) continue;
        // Walks a copy of the map, because setTexture changes the one being read. With key
        // "Models/Box", "#2" becomes "Models/Box#2"; names without a leading '#' are left alone.
        for (const auto& [property, texture] : std::map<std::string, std::string, std::less<>>(material->textures()))
            if (!texture.empty() && texture.front() == '#') material->setTexture(property, key + texture);
    }
    return added;
}
}  // namespace

void registerModelTextures(GltfModel& model, const std::string& key) { addTextures(model, key); }

std::shared_ptr<GltfModel> ModelCache::load(std::string_view resourcePath) {
    auto& table = models();
    if (const auto it = table.find(resourcePath); it != table.end()) return it->second.model;
    auto loaded = GltfLoader::loadResource(resourcePath);
    if (!loaded) return nullptr;
    Cached cached;
    cached.model = std::make_shared<GltfModel>(std::move(*loaded));
    const std::string key(resourcePath);
    cached.textures = addTextures(*cached.model, key);
    // Taken before cached is moved into the table, since the moved-from struct no longer holds the
    // model.
    auto model = cached.model;
    table.emplace(key, std::move(cached));
    return model;
}

bool ModelCache::contains(std::string_view resourcePath) { return models().count(resourcePath) > 0; }

size_t ModelCache::size() { return models().size(); }

void ModelCache::clear() {
    // Textures go first, while the table still has their names. A model someone still holds stays
    // alive through its shared pointer.
    for (const auto& [path, cached] : models())
        for (const std::string& texture : cached.textures) TextureLibrary::remove(texture);
    models().clear();
}

}  // namespace engine

namespace {
// The flag exists for its initialiser, which registers clear as a reset during static
// initialisation.
[[maybe_unused]] const bool kResetRegistered =
    engine::GlobalResets::add(engine::ResetStage::Services, "engine::ModelCache", &engine::ModelCache::clear);
}  // namespace
