#pragma once
// The creatures in the main scene. Registered once by the composition root, it builds into
// every board scene (after the shell has laid out its tab panels): the roster and labour
// services on objects of their own kept across scene loads (when the game has none yet, with
// the shipped part labour data), the materials inventory's local copy in the sandbox, the
// roster window in the Vozerud tab's panel with the inspector over it, and the roster and
// paper-doll 3D views with the starter avatars.
#include <string>

namespace engine {
class GameObject;
}

namespace Drevikon::Vozerud::UI {

class CreatureScreens {
public:
    static constexpr const char* PanelPath = "SafeAreaRoot/MainViewContainer/VozerudViewPanel";
    static constexpr const char* ServicesName = "[VozerudServices]";
    static constexpr const char* Roster3DName = "MorbleRoster3D";
    static constexpr const char* PaperDollName = "MorblePaperDoll3D";

    struct Settings {
        // The sandbox session has no cloud: materials, potions, drinks and shifts are also
        // kept on the device.
        bool keepLocalCopies = false;
    };
    static void Register(Settings settings);
    // Builds into a board scene's main canvas (the arranger Register adds).
    static void Build(engine::GameObject& mainCanvas);
    // The services alone (a scene without the shell's panels).
    static void EnsureServices();
    static void Reset();
};

}  // namespace Drevikon::Vozerud::UI
