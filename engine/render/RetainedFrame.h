#pragma once
// Draws frames into a picture it keeps and shows that picture, redrawing only what changed:
// when the world under the interface drew the same as last time, only the rectangles where
// the interface's draw list changed (FrameDamage) are drawn again, each cut to its rectangle
// over a kept copy of the world's picture, and the rest of the picture stays as it was; when
// the world moved only inside a part of the frame (a camera seen above a sheet), that part is
// drawn again too. A pixel drawn so goes through the same steps as in a whole redraw, so it
// comes out the same.
// Whatever cannot say what changed (the first frame, a new size, a change covering most of
// the screen, a caller asking) is drawn whole; a world moving all over the frame (the mall) is
// drawn whole straight where it is shown, with no copy.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

#include "engine/render/FrameDamage.h"
#include "engine/render/IRenderer.h"

namespace engine {

class RetainedFrame {
public:
    struct World {
        // What the cameras drawing into the frame would draw (equal numbers, equal pictures).
        uint64_t frameFingerprint = 0;
        // Where those cameras can change the frame; nothing: anywhere.
        std::optional<RectI> frameReach;
        // The same for the cameras drawing into a target; nothing when none draws there (its
        // pixels may then change at any time).
        std::function<std::optional<uint64_t>(const Texture&)> targetFingerprint;
        // Draw the cameras with a render target, and those drawing into the current frame.
        std::function<void()> drawTargets;
        std::function<void()> drawFrame;
    };
    explicit RetainedFrame(IRenderer& renderer);
    ~RetainedFrame();
    RetainedFrame(const RetainedFrame&) = delete;
    RetainedFrame& operator=(const RetainedFrame&) = delete;

    // Draws the world and the interface over it into the kept picture (whole when asked),
    // then copies the picture to the renderer's current target. Leaves that target current.
    void draw(int width, int height, Rgba8 clear, const World& world, const DrawList& interface, bool whole = false);
    // The next frame is drawn whole.
    void forget();

    // A redraw of more than this share of the screen is drawn whole.
    static constexpr double kMostOfTheScreen = 0.75;
    // Frames drawn straight where they are shown in a row after which the pictures are let go.
    static constexpr int kDirectFramesBeforeRelease = 60;

    struct Stats {
        long wholeFrames = 0;
        long partialFrames = 0;
        long lastDrawnPixels = 0;  // of the interface in the last frame
    };
    const Stats& stats() const { return _stats; }
    bool holdsPictures() const { return _picture || _world; }

private:
    // Into the current target, clear, world and interface.
    void drawWhole(int width, int height, Rgba8 clear, const World& world, const DrawList& interface);

    IRenderer& _renderer;
    std::shared_ptr<RenderTarget> _picture;  // the last frame, world and interface
    std::shared_ptr<RenderTarget> _world;    // the world alone, as of _worldFingerprint
    std::optional<uint64_t> _worldFingerprint;
    bool _pictureKept = false;               // the picture holds the frame last shown
    std::optional<uint64_t> _pictureWorld;   // the world of the frame last shown
    std::optional<RectI> _pictureReach;      // and where that world drew
    std::unordered_map<uint64_t, std::optional<uint64_t>> _targets, _nextTargets;
    int _directInRow = 0;
    FrameDamage _damage;
    Stats _stats;
};

}  // namespace engine
