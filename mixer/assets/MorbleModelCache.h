#pragma once
// The catalogue's models, loaded once per resource path and shared by every build. A model
// that cannot be loaded is remembered as missing, so it is reported once, not per build.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/gltf/GltfModel.h"
#include "mixer/catalog/MorbleAssetRefs.h"

namespace Halvane::MorbleMixer3D {

class MorbleModelCache {
public:
    // A template found: the model and the index of its top node.
    struct Template {
        std::shared_ptr<const engine::GltfModel> model;
        int node = -1;
        explicit operator bool() const { return model && node >= 0; }
    };

    std::shared_ptr<const engine::GltfModel> Model(std::string_view resourcePath);
    // None (with a warning the first time) when the model or its node is missing.
    Template FindTemplate(const MorbleTemplateRef& ref);
    std::shared_ptr<const engine::AnimationClip> FindClip(const MorbleClipRef& ref);
    void Clear() { _models.clear(); }

private:
    std::map<std::string, std::shared_ptr<const engine::GltfModel>, std::less<>> _models;
    std::map<std::string, bool, std::less<>> _reported;
};

}  // namespace Halvane::MorbleMixer3D
