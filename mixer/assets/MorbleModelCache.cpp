/*
 * Turns catalogue references into a model node or an animation clip. Both finders go through
 * Model, which loads a path on its first request and answers from _models after that. A Template
 * shares ownership of its model, so a build can go on using it after Clear.
 */
#include "mixer/assets/MorbleModelCache.h"

#include "engine/gltf/GltfLoader.h"
#include "engine/log/Log.h"

namespace Halvane::MorbleMixer3D {

std::shared_ptr<const engine::GltfModel> MorbleModelCache::Model(std::string_view resourcePath) {
    if (const auto it = _models.find(resourcePath); it != _models.end()) return it->second;
    std::shared_ptr<const engine::GltfModel> model;
    if (auto loaded = engine::GltfLoader::loadResource(resourcePath))
        model = std::make_shared<const engine::GltfModel>(std::move(*loaded));
    // A stored null counts as a hit next time, so a failed path is not tried again until Clear.
    _models.emplace(std::string(resourcePath), model);  // a missing one too: the loader has said why
    return model;
}

MorbleModelCache::Template MorbleModelCache::FindTemplate(const MorbleTemplateRef& ref) {
    if (ref.empty()) return {};
    const auto model = Model(ref.model);
    if (!model) return {};
    const int node = model->findNode(ref.node);
    if (node < 0) {
        // The "#" here and the "@" in FindClip keep a node and a clip of the same name apart in
        // _reported, which Clear leaves alone.
        const std::string key = ref.model + "#" + ref.node;
        if (_reported.emplace(key, true).second)
            engine::Log::warning("[MorbleModelCache] No node " + ref.node + " in " + ref.model + ".");
        return {};
    }
    return {model, node};
}

std::shared_ptr<const engine::AnimationClip> MorbleModelCache::FindClip(const MorbleClipRef& ref) {
    if (ref.empty()) return nullptr;
    const auto model = Model(ref.model);
    if (!model) return nullptr;
    auto clip = model->findClip(ref.clip);
    if (!clip) {
        const std::string key = ref.model + "@" + ref.clip;
        if (_reported.emplace(key, true).second)
            engine::Log::warning("[MorbleModelCache] No clip " + ref.clip + " in " + ref.model + ".");
    }
    return clip;
}

}  // namespace Halvane::MorbleMixer3D
