/*
 * Keeps three process-wide tables: textures by name, names that failed to load, and samplers by
 * texture id. A lookup tries the texture table, then the failed names, and only then the disk, and
 * it records the outcome so the same name is not loaded or warned about again. Clearing empties
 * all three together.
 */
#include "engine/render3d/TextureLibrary.h"

#include <map>
#include <set>

#include "engine/globals/GlobalResets.h"
#include "engine/log/Log.h"
#include "engine/resources/Resources.h"

namespace engine {

namespace {
// The table is built on first call, so use during static initialisation works. The transparent
// comparison lets a string_view be looked up without building a string.
std::map<std::string, std::shared_ptr<Texture>, std::less<>>& textures() {
    static std::map<std::string, std::shared_ptr<Texture>, std::less<>> table;
    return table;
}
std::set<std::string, std::less<>>& missing() {
    static std::set<std::string, std::less<>> names;
    return names;
}
std::map<uint64_t, GltfSampler>& samplers() {
    static std::map<uint64_t, GltfSampler> table;
    return table;
}
}  // namespace

void TextureLibrary::add(const std::string& name, std::shared_ptr<Texture> texture) {
    if (!texture) {
        remove(name);
        return;
    }
    textures()[name] = std::move(texture);
    // Forgetting the earlier miss matters once this texture is removed: the next lookup then tries
    // the disk again.
    missing().erase(name);
}

std::shared_ptr<Texture> TextureLibrary::find(std::string_view name) {
    auto& table = textures();
    if (const auto it = table.find(name); it != table.end()) return it->second;
    // An empty name gives null without a warning.
    if (name.empty() || missing().count(name)) return nullptr;
    // Model images that were never added are not resource paths; Resources refuses odd paths itself.
    if (name.find('#') == std::string_view::npos) {
        // "a/b" is tried as "a/b.png" first, then as "a/b". A file that does not decode ends up
        // among the misses as well.
        if (const auto path = Resources::resolve(name, {".png", ""})) {
            if (auto image = Image::loadPng(path->string())) {
                auto texture = Texture::create(std::move(*image), std::string(name));
                table.emplace(std::string(name), texture);
                return texture;
            }
        }
    }
    missing().insert(std::string(name));
    Log::warning("[TextureLibrary] No texture '" + std::string(name) + "'; drawing white instead.");
    return nullptr;
}

bool TextureLibrary::remove(std::string_view name) {
    auto& table = textures();
    const auto it = table.find(name);
    if (it == table.end()) return false;
    // The sampler goes first because its key is read through the entry erased next.
    samplers().erase(it->second->id());
    table.erase(it);
    return true;
}

void TextureLibrary::clear() {
    textures().clear();
    missing().clear();
    samplers().clear();
}

void TextureLibrary::setSampler(const Texture& texture, const GltfSampler& sampler) {
    samplers()[texture.id()] = sampler;
}

std::optional<GltfSampler> TextureLibrary::sampler(uint64_t textureId) {
    const auto it = samplers().find(textureId);
    if (it == samplers().end()) return std::nullopt;
    return it->second;
}

}  // namespace engine

namespace {
[[maybe_unused]] const bool kResetRegistered =
    engine::GlobalResets::add(engine::ResetStage::Services, "engine::TextureLibrary", &engine::TextureLibrary::clear);
}  // namespace
