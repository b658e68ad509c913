/*
 * Each interface piece is painted here in code, on a square canvas of 64 or 128 pixels, in layers
 * from back to front. UiArt::Draw picks the recipe for a piece and returns the picture with its
 * slice border. Stretchable pieces go through roundedBox, where the drawn corners and the border
 * both come from boxRadius and so stay in step; the rest carry an empty border. Nothing is cached,
 * so every call paints anew.
 */
#include "board/art/UiArt.h"

#include <cmath>

#include "board/art/PixelCanvas.h"

namespace Blendora::Game::Art {
namespace {

const Colour kInk = Colour::hex(0x2B1D3A);

engine::RectF all(int size) { return {0, 0, static_cast<float>(size), static_cast<float>(size)}; }

// A rounded tile with a soft bevel: lighter rim on top, darker at the bottom.
engine::Image tile(int size, Colour face, float radius) {
    PixelCanvas c(size, size);
    const float h = size / 2.0f;
    // Two pixels stay clear on every side: a 128 tile reaches from 2 to 126.
    const Sdf outer = Shapes::box({h, h}, {h - 2, h - 2}, radius);
    c.fill(outer, all(size), PixelCanvas::vertical(face.lighter(0.12f), face.darker(0.18f), 0, static_cast<float>(size)));
    // Shifted up 1.5 and one pixel shorter than it is wide, so the rim is uneven: on a 128 tile it
    // shows 4.5 pixels at the top, 5 at the sides and 7.5 at the bottom.
    const Sdf inner = Shapes::box({h, h - 1.5f}, {h - 7, h - 8}, radius - 4);
    c.fill(inner, all(size), PixelCanvas::vertical(face.lighter(0.06f), face, 0, static_cast<float>(size)));
    return c.take();
}

engine::Image padlock(int size, Colour body) {
    PixelCanvas c(size, size);
    // The lock is laid out on a 64-unit grid and its shapes are scaled, not its pixels, so edges
    // stay sharp at any size. A 56 pixel lock has s = 0.875.
    const float s = size / 64.0f;
    // A wide dark ring under a narrower grey one leaves a 2-unit outline on both sides. The body
    // must follow, as it hides the lower half of the ring.
    c.fill(Shapes::ring({32 * s, 26 * s}, 12 * s, 4.5f * s), all(size), kInk);
    c.fill(Shapes::ring({32 * s, 26 * s}, 12 * s, 2.5f * s), all(size), Colour::hex(0xC9CED6));
    c.fill(Shapes::box({32 * s, 42 * s}, {19 * s, 15 * s}, 5 * s), all(size), kInk);
    c.fill(Shapes::box({32 * s, 42 * s}, {16.5f * s, 12.5f * s}, 4 * s), all(size),
           PixelCanvas::vertical(body.lighter(0.35f), body.darker(0.1f), 29 * s, 55 * s));
    c.fill(Shapes::circle({32 * s, 40 * s}, 4 * s), all(size), kInk);
    c.fill(Shapes::box({32 * s, 46 * s}, {1.8f * s, 5 * s}, 1.5f * s), all(size), kInk);
    return c.take();
}

// The corner radius of the nine-sliced pieces (drawn by roundedBox); 0 for the others.
int boxRadius(UiPiece piece) {
    // Zero also tells Border that a piece is not sliced, so any piece sent to roundedBox needs a
    // case here.
    switch (piece) {
        case UiPiece::PriceTag: return 22;
        case UiPiece::BoardFrame: return 24;
        case UiPiece::Panel: return 20;
        case UiPiece::PanelDark: return 20;
        case UiPiece::ButtonGreen: return 22;
        case UiPiece::ButtonBlue: return 22;
        case UiPiece::ButtonOrange: return 22;
        case UiPiece::ButtonGrey: return 22;
        default: return 0;
    }
}

// A nine-sliceable rounded box of 64 px with an outline and a top highlight.
UiPieceArt roundedBox(UiPiece piece, Colour face, Colour outline, float alpha = 1.0f) {
    constexpr int size = 64;
    PixelCanvas c(size, size);
    const float r = static_cast<float>(boxRadius(piece));
    c.fill(Shapes::box({32, 32}, {31, 31}, r), all(size), outline.withAlpha(alpha));
    // The radius shrinks by the same 3.5 as the half size, which keeps the outline equally thick
    // round the corners. The face composites over the outline, so at alpha 0.88 it ends near 0.88
    // + 0.88 * 0.12 = 0.99.
    c.fill(Shapes::box({32, 32}, {27.5f, 27.5f}, r - 3.5f), all(size),
           PixelCanvas::vertical(face.lighter(0.18f).withAlpha(alpha), face.darker(0.1f).withAlpha(alpha), 4, 60));
    // Spans rows 12 to 22, inside the top slice even for the smallest border, 24, so stretching
    // widens the highlight but never thickens it.
    c.fill(Shapes::box({32, 17}, {21, 5}, 5), all(size), Colour{1, 1, 1, 0.18f * alpha});
    return {c.take(), UiArt::Border(piece)};
}

engine::Image ring(int size, float radius, float halfWidth, const Fill& colour) {
    PixelCanvas c(size, size);
    const float h = size / 2.0f;
    c.fill(Shapes::ring({h, h}, radius, halfWidth), all(size), colour);
    return c.take();
}

}  // namespace

engine::SpriteBorder UiArt::Border(UiPiece piece) {
    const int radius = boxRadius(piece);
    if (radius == 0) return {};
    // The arc ends radius + 1 pixels in, because the box starts one pixel from the edge; the rest
    // is margin. Radius 24 gives 28, leaving 8 of the 64 pixels to stretch, so a radius of 28 or
    // more would leave none.
    const int b = radius + 4;
    return {b, b, b, b};
}

const char* UiArt::Name(UiPiece piece) {
    switch (piece) {
        case UiPiece::CellEven: return "CellEven";
        case UiPiece::CellOdd: return "CellOdd";
        case UiPiece::LockedCell: return "LockedCell";
        case UiPiece::PriceTag: return "PriceTag";
        case UiPiece::Selector: return "Selector";
        case UiPiece::Blocker: return "Blocker";
        case UiPiece::TimerTrack: return "TimerTrack";
        case UiPiece::TimerFill: return "TimerFill";
        case UiPiece::BoardFrame: return "BoardFrame";
        case UiPiece::Panel: return "Panel";
        case UiPiece::PanelDark: return "PanelDark";
        case UiPiece::ButtonGreen: return "ButtonGreen";
        case UiPiece::ButtonBlue: return "ButtonBlue";
        case UiPiece::ButtonOrange: return "ButtonOrange";
        case UiPiece::ButtonGrey: return "ButtonGrey";
        case UiPiece::Count: break;
    }
    // Count and values outside the enum end up here.
    return "Unknown";
}

UiPieceArt UiArt::Draw(UiPiece piece) {
    switch (piece) {
        case UiPiece::CellEven: return {tile(128, Colour::hex(0xF6E9D7), 18), {}};
        case UiPiece::CellOdd: return {tile(128, Colour::hex(0xE6D3BE), 18), {}};
        case UiPiece::LockedCell: {
            PixelCanvas c(128, 128);
            // Same half size and corner radius as the open cells' tile, so a locked cell has the
            // same silhouette.
            c.fill(Shapes::box({64, 64}, {62, 62}, 18), all(128),
                   PixelCanvas::vertical(Colour::hex(0x5B4B78, 0.92f), Colour::hex(0x3E3158, 0.95f), 0, 128));
            c.fill(Shapes::box({64, 64}, {56, 56}, 14), all(128), Colour{1, 1, 1, 0.05f});
            // x = 36 centres the 56 pixel lock, (128 - 56) / 2; y = 22 sets it above the middle.
            c.draw(padlock(56, Colour::hex(0xF0B429)), 36, 22);
            return {c.take(), {}};
        }
        case UiPiece::PriceTag: return roundedBox(piece, Colour::hex(0xFFF4DC), Colour::hex(0x7A5230));
        case UiPiece::Selector: {
            PixelCanvas c(128, 128);
            // Cutting the smaller box out leaves an 8 pixel frame with a transparent middle, so
            // what lies beneath shows through.
            c.fill(Shapes::subtract(Shapes::box({64, 64}, {63, 63}, 20), Shapes::box({64, 64}, {55, 55}, 14)), all(128),
                   PixelCanvas::vertical(Colour::hex(0xFFF1A8), Colour::hex(0xFFB020), 0, 128));
            // Starts at 55.5, half a pixel under the frame's inner edge at 55, so the two soft
            // edges overlap without a gap.
            c.fill(Shapes::subtract(Shapes::box({64, 64}, {55.5f, 55.5f}, 14), Shapes::box({64, 64}, {53, 53}, 12)),
                   all(128), Colour::hex(0xB86B00, 0.8f));
            return {c.take(), {}};
        }
        case UiPiece::Blocker: {
            PixelCanvas c(64, 64);
            c.fill(Shapes::circle({32, 32}, 30), all(64), kInk.withAlpha(0.85f));
            c.draw(padlock(48, Colour::hex(0xF0B429)), 8, 6);
            return {c.take(), {}};
        }
        case UiPiece::TimerTrack: {
            PixelCanvas c(64, 64);
            c.fill(Shapes::circle({32, 32}, 31), all(64), kInk.withAlpha(0.9f));
            // The ring covers radii 17.5 to 28.5, inside the disc of 31. TimerFill repeats its
            // centre, radius and half width to lie exactly over it, so change them together.
            c.fill(Shapes::ring({32, 32}, 23, 5.5f), all(64), Colour{1, 1, 1, 0.18f});
            // A clock hand so the badge reads as a wait.
            c.fill(Shapes::capsule({32, 32}, {32, 18}, 2.6f), all(64), Colour::hex(0xFFF4DC));
            c.fill(Shapes::capsule({32, 32}, {41, 36}, 2.6f), all(64), Colour::hex(0xFFF4DC));
            return {c.take(), {}};
        }
        case UiPiece::TimerFill:
            return {ring(64, 23, 5.5f, PixelCanvas::vertical(Colour::hex(0x9CF27A), Colour::hex(0x2FBF71), 0, 64)), {}};
        case UiPiece::BoardFrame: return roundedBox(piece, Colour::hex(0x8A6BB8), Colour::hex(0x3E2A5C));
        case UiPiece::Panel: return roundedBox(piece, Colour::hex(0xFFF4DC), Colour::hex(0x5B3A29));
        case UiPiece::PanelDark: return roundedBox(piece, Colour::hex(0x2B1D3A), Colour::hex(0x160E20), 0.88f);
        case UiPiece::ButtonGreen: return roundedBox(piece, Colour::hex(0x4CC96F), Colour::hex(0x1D6B35));
        case UiPiece::ButtonBlue: return roundedBox(piece, Colour::hex(0x4A9BEA), Colour::hex(0x1E4F85));
        case UiPiece::ButtonOrange: return roundedBox(piece, Colour::hex(0xF5A53A), Colour::hex(0x8A4E0E));
        case UiPiece::ButtonGrey: return roundedBox(piece, Colour::hex(0xB8B2C2), Colour::hex(0x56506A));
        case UiPiece::Count: break;
    }
    return {engine::Image(1, 1), {}};
}

}  // namespace Blendora::Game::Art
