#pragma once
// How the catalogue names its assets. Models are named by resource path plus the name of their
// top node inside that model file; clips by model path plus clip name. A reference that names
// no model names nothing.
#include <string>

namespace Halvane::MorbleMixer3D {

// A template: the top node `node` of the model at resource path `model`.
struct MorbleTemplateRef {
    std::string model;
    std::string node;
    bool empty() const { return model.empty(); }
    // What the template is called (its top node); add-on materials are matched by it.
    const std::string& name() const { return node; }
    bool operator==(const MorbleTemplateRef&) const = default;
};

// An animation clip: the clip named `clip` in the model at resource path `model`.
struct MorbleClipRef {
    std::string model;
    std::string clip;
    bool empty() const { return model.empty() || clip.empty(); }
    bool operator==(const MorbleClipRef&) const = default;
};

}  // namespace Halvane::MorbleMixer3D
