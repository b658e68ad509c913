#pragma once
// The main scene as the game runs it: the board scene with the shell's frame (the top bar and
// the news line) and, arranged around the board's own panels, the 3D world and its base
// camera, the interface background, the five tab panels (the board's, and the empty panels
// of the screens not built yet), the tab bar, the bottom sheet holding the board stack, the
// tooltip box, the transition curtain, the safe-area fitter and the phone/tablet layout
// controller that places all of them.
namespace engine {
class GameObject;
}

namespace Drevikon::UI {

class ShellScene {
public:
    // Object names the scene contract and the tests rely on.
    static constexpr const char* BackgroundName = "background";
    static constexpr const char* WorldName = "World3D";
    static constexpr const char* CameraName = "Camera3DBase";
    static constexpr const char* TabBarName = "BottomNavPanel";
    static constexpr const char* SheetName = "BottomSheet";
    static constexpr const char* StackName = "BoardStack";
    static constexpr const char* TooltipName = "UniversalTooltip";
    static constexpr const char* StartCoverName = "StartCover";
    static constexpr const char* CurtainName = "ShowcaseTransitionCurtain";
    static constexpr const char* SheetToggleName = "SheetToggle";

    // The render layers and the back handler, and the arranger that builds the shell into
    // every board scene from now on (after the board's own panels).
    static void Register();
    // Builds the shell on the board scene's canvas (the board's interface and the shell's
    // frame already on it).
    static void Build(engine::GameObject& mainCanvas);
};

}  // namespace Drevikon::UI
