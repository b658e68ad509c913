#pragma once
// The interface pieces of the board screen, drawn at load: cells, the locked overlay and
// its price tag, the selection frame, the blocked-element padlock, the generator timer
// ring, the board's frame, panels and buttons. Each comes with the nine-slice borders it is
// meant to be stretched with.
#include "engine/render/Image.h"
#include "engine/render/Texture.h"

namespace Blendora::Game::Art {

enum class UiPiece {
    CellEven,      // open cell, light square of the checkerboard
    CellOdd,       // open cell, dark square
    LockedCell,    // the veil over a locked cell, with its padlock
    PriceTag,      // the pill under a locked cell's price (nine-sliced)
    Selector,      // the frame around the selected cell
    Blocker,       // the padlock badge on a blocked element
    TimerTrack,    // the generator timer's dial
    TimerFill,     // the ring that fills as the wait runs out (radial fill)
    BoardFrame,    // the board's backing (nine-sliced)
    Panel,         // a light window panel (nine-sliced)
    PanelDark,     // a dark translucent panel (nine-sliced)
    ButtonGreen,   // buttons (nine-sliced)
    ButtonBlue,
    ButtonOrange,
    ButtonGrey,
    Count
};

struct UiPieceArt {
    engine::Image Image;
    engine::SpriteBorder Border;
};

class UiArt {
public:
    static UiPieceArt Draw(UiPiece piece);
    // The piece's nine-slice borders, known without drawing it (for a piece kept on disk).
    static engine::SpriteBorder Border(UiPiece piece);
    static const char* Name(UiPiece piece);
};

}  // namespace Blendora::Game::Art
