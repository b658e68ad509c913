#pragma once
// The canvas the shell's toasts and modal windows are drawn on: above the board and above
// the board's own windows (a toast raised from the storage window must be seen over it).
// One per scene, made on first use.
namespace engine {
class GameObject;
}

namespace Drevikon::UI {

struct ShellOverlay {
    static constexpr const char* CanvasName = "ShellOverlayCanvas";
    static constexpr const char* SortingLayer = "Modal";
    static constexpr int SortingOrder = 1000;

    // The overlay canvas of the active scene, made when missing.
    static engine::GameObject& Canvas();
};

}  // namespace Drevikon::UI
