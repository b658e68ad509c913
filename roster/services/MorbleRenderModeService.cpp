/*
 * Turns the stored mode name into an enum value on load, and writes the name back when the mode
 * changes.
 */
#include "roster/services/MorbleRenderModeService.h"

#include <array>
#include <string_view>

#include "engine/prefs/Prefs.h"

namespace Drevikon::Vozerud::Services {

namespace {
// Indexed by the enum's numeric value in both directions, so the order must match
// MorbleRenderMode.
constexpr std::array<std::string_view, 3> ModeNames = {"Auto3DWithFallback2D", "Force3D", "Force2DSkeletal"};
}

MorbleRenderModeService& MorbleRenderModeService::Instance() {
    static MorbleRenderModeService service;
    return service;
}

MorbleRenderModeService::MorbleRenderModeService() { Reload(); }

void MorbleRenderModeService::Reload() {
    const std::string stored = engine::Prefs::getString(PrefKey, "Force3D");
    // Set first, so an unmatched name leaves Force3D; no event is raised here.
    _currentMode = MorbleRenderMode::Force3D;
    for (size_t i = 0; i < ModeNames.size(); ++i)
        if (stored == ModeNames[i]) _currentMode = static_cast<MorbleRenderMode>(i);
}

void MorbleRenderModeService::SetCurrentMode(MorbleRenderMode mode) {
    const auto index = static_cast<size_t>(mode);
    // An unchanged or out-of-range mode returns before anything is saved or raised.
    if (mode == _currentMode || index >= ModeNames.size()) return;
    _currentMode = mode;
    engine::Prefs::setString(PrefKey, ModeNames[index]);
    engine::Prefs::save();
    OnRenderModeChanged.raise(mode);
}

}  // namespace Drevikon::Vozerud::Services
