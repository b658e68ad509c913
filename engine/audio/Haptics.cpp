/*
 * Turns a haptic preset into its name and writes that as a debug line; a value outside the enum is
 * logged as "unknown".
 */
#include "engine/audio/Haptics.h"

#include <string>

#include "engine/log/Log.h"

namespace engine {

void Haptics::play(HapticPreset preset) { Log::debug(std::string("[Haptics] ") + presetName(preset)); }

const char* Haptics::presetName(HapticPreset preset) {
    switch (preset) {
        case HapticPreset::Selection: return "selection";
        case HapticPreset::Success: return "success";
        case HapticPreset::LightImpact: return "light impact";
    }
    return "unknown";
}

}  // namespace engine
