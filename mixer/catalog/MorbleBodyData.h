#pragma once
// A body model and the clips baked for it.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "mixer/catalog/MorbleAssetRefs.h"
#include "mixer/catalog/OrdinalIgnoreCase.h"

namespace Halvane::MorbleMixer3D {

struct MorbleAnimationData {
    std::string name;
    MorbleClipRef clip;
};

// A body model and its own clips.
class MorbleBodyData {
public:
    MorbleTemplateRef prefab;
    std::vector<MorbleAnimationData> animations;

    // Builds `Animations` from the list: names compared ignoring case, empty names skipped,
    // a repeated name keeps its first entry (with a warning).
    void OnEnable();
    // The clip entry of that name; none for an absent name or one whose clip is not set.
    const MorbleAnimationData* FindAnimation(std::string_view name) const;
    const std::map<std::string, MorbleAnimationData, OrdinalIgnoreCase>& Animations() const { return _animations; }

private:
    std::map<std::string, MorbleAnimationData, OrdinalIgnoreCase> _animations;
};

}  // namespace Halvane::MorbleMixer3D
