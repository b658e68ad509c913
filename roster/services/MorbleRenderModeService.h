#pragma once
// The render-mode preference the 3D views read. Every mode renders in 3D today; the stored
// name is kept for the modes to come.
#include <cstdint>

#include "core/utils/Event.h"

namespace Drevikon::Vozerud::Services {

enum class MorbleRenderMode : int32_t { Auto3DWithFallback2D = 0, Force3D = 1, Force2DSkeletal = 2 };

class MorbleRenderModeService {
public:
    static constexpr const char* PrefKey = "Tarnel_Morble_Render_Mode";

    // Made on first use (reading the stored name, exact letter case; anything else is Force3D).
    static MorbleRenderModeService& Instance();

    MorbleRenderMode CurrentMode() const { return _currentMode; }
    void SetCurrentMode(MorbleRenderMode mode);
    bool ShouldRender3D() const { return true; }

    Blendora::Core::Utils::Event<MorbleRenderMode> OnRenderModeChanged;

    // Reads the stored name again (tests; a restart).
    void Reload();

private:
    MorbleRenderModeService();
    // Saved in the stored preference under its name:
    MorbleRenderMode _currentMode = MorbleRenderMode::Force3D;
};

}  // namespace Drevikon::Vozerud::Services
