#pragma once
// Haptic pulses as a device service: the three preset patterns the game uses, each one call.
// The desktop has no vibration motor: a pulse is a debug log line ("[Haptics] selection")
// and nothing else. A phone's shell would drive its platform haptics here instead.
namespace engine {

enum class HapticPreset { Selection, Success, LightImpact };

class Haptics {
public:
    static void play(HapticPreset preset);
    // "selection", "success", "light impact".
    static const char* presetName(HapticPreset preset);
};

}  // namespace engine
