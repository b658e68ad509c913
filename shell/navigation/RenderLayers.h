#pragma once
// The render layers of the main scene. The 3D world's base camera draws every layer but
// these four; the customer queue and the creature screens draw theirs with cameras of their
// own, into pictures the interface shows.
namespace Drevikon::UI {

struct RenderLayers {
    static constexpr const char* UI = "UI";
    static constexpr const char* CustomerQueue = "CustomerQueue";
    static constexpr const char* MorbleRoster = "MorbleRoster";
    static constexpr const char* MorblePaperDoll = "MorblePaperDoll";

    static constexpr int CustomerQueueLayer = 8;
    static constexpr int MorbleRosterLayer = 9;
    static constexpr int MorblePaperDollLayer = 10;

    // Names the layers (once; again is harmless).
    static void Define();
};

}  // namespace Drevikon::UI
