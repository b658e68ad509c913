#pragma once
// What changed on screen between two frames of a draw list, as a few rectangles. Every
// triangle is recorded with all it draws with (corners, colours, texture by identity and
// version, material, clip) and the pixels it can touch: a pixel that no differing triangle
// touches is drawn by the same triangles in the same order, so it shows what it showed.
// Textures whose pixels change behind their version (render targets) are asked about once a
// frame; the triangles drawing a changed one count as damage wherever they stand.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/Rect.h"

namespace engine {

class FrameDamage {
public:
    struct Result {
        bool whole = true;          // everything (no earlier frame, another size, too much)
        std::vector<RectI> rects;   // otherwise what changed, apart from each other
        long area() const;
        // Adds a changed place, joining the rects it touches so they stay apart.
        void add(const RectI& rect);
    };
    // Whether a texture without CPU pixels drew something else since the last frame.
    using TargetChanged = std::function<bool(const Texture&)>;

    // Records this frame and tells what changed since the one recorded before it.
    Result update(const DrawList& list, const RectI& screen, const TargetChanged& targetChanged);
    // The next frame counts as wholly changed.
    void forget();

    // At most this many rectangles; more are merged into their bounds.
    static constexpr size_t kMaxRects = 6;

private:
    // Kept small: a screen holds tens of thousands of triangles, two frames of them.
    struct Piece {
        uint64_t key = 0;  // what the triangle draws, all of it
        int16_t x = 0, y = 0, width = 0, height = 0;  // the pixels it can touch
        RectI box() const { return {x, y, width, height}; }
    };
    std::vector<Piece> _last;
    std::vector<Piece> _next;
    std::vector<RectI> _live;  // of triangles sampling a render target whose pixels changed
    RectI _screen;
    bool _any = false;
};

}  // namespace engine
