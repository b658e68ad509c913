#pragma once
// Decides whether a frame is drawn and shown: only when what it would show (its fingerprint)
// differs from the last frame shown, or when something outside the game's state asked for
// one (input, a resize, the window uncovered or focused). Every drawn frame is drawn whole,
// so the frame after any number of skipped ones is the same as a redraw of every frame.
#include <cstdint>

namespace engine {

class RedrawGate {
public:
    // The next frame is drawn whatever its fingerprint.
    void invalidate() { _forced = true; }
    // Whether a frame with this fingerprint must be drawn.
    bool wants(uint64_t fingerprint) const { return _forced || !_anyShown || fingerprint != _shown; }
    // A frame with this fingerprint was drawn.
    void drawn(uint64_t fingerprint) {
        _shown = fingerprint;
        _anyShown = true;
        _forced = false;
        ++_drawnFrames;
    }
    void skipped() { ++_skippedFrames; }

    long drawnFrames() const { return _drawnFrames; }
    long skippedFrames() const { return _skippedFrames; }

private:
    uint64_t _shown = 0;
    bool _anyShown = false;
    bool _forced = false;
    long _drawnFrames = 0;
    long _skippedFrames = 0;
};

}  // namespace engine
