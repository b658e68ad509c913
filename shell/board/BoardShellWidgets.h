#pragma once
// The shell's widgets on the board: the merge juice (its burst pool over the board), the
// generator cooldown tooltip and the storage button in the board's strip beside the reward
// stock. Built into the board scene's main canvas after the shell's frame.
namespace engine {
class GameObject;
}

namespace Drevikon::UI {

struct BoardShellWidgets {
    static constexpr const char* JuiceName = "BoardJuiceFeedback";
    static constexpr const char* TooltipName = "GeneratorCooldownTooltip";
    static constexpr const char* StorageButtonName = "StorageButton";

    static void Build(engine::GameObject& mainCanvas);
};

}  // namespace Drevikon::UI
