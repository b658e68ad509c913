/*
 * Indexes a body's clips by name and answers from that index, so OnEnable has to run again
 * whenever the public list changes.
 */
#include "engine/log/Log.h"
#include "mixer/catalog/MorbleBodyData.h"

namespace Halvane::MorbleMixer3D {

void MorbleBodyData::OnEnable() {
    _animations.clear();
    for (const MorbleAnimationData& a : animations) {
        if (a.name.empty()) continue;
        if (!_animations.emplace(a.name, a).second)
            engine::Log::warning("[MorbleBodyData] duplicate animation name '" + a.name + "' ignored.");
    }
}

const MorbleAnimationData* MorbleBodyData::FindAnimation(std::string_view name) const {
    if (name.empty()) return nullptr;
    const auto it = _animations.find(name);
    // An entry without a clip still holds its name in the map.
    if (it == _animations.end() || it->second.clip.empty()) return nullptr;
    return &it->second;
}

}  // namespace Halvane::MorbleMixer3D
