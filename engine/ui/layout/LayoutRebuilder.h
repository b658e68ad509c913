#pragma once
// Runs layout: every change to a rectangle or a layout setting marks layout dirty, and the
// interface lays itself out again before it is drawn or hit-tested. Code that reads sizes
// right after a change asks for an immediate rebuild.
//
// A pass per axis, horizontal first: sizes are gathered bottom-up (children before
// parents), then rectangles are set top-down (an object's own fitter before its group).
// Text height depends on width, which is why the vertical pass comes second.
#include <cstdint>

namespace engine::ui {

class RectTransform;

class LayoutRebuilder {
public:
    static void markDirty();
    static bool dirty();
    static uint64_t version();
    // Lays out the subtree of this rectangle now.
    static void forceRebuildLayoutImmediate(RectTransform& root);
    // Lays out every canvas when something changed since the last pass.
    static void rebuildIfDirty();
};

}  // namespace engine::ui
