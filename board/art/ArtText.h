#pragma once
// Text burnt into generated art (tier badges, labels on sprites), from the game's bold font.
#include <string_view>

#include <glm/glm.hpp>

namespace Blendora::Game::Art {

class PixelCanvas;
struct Colour;

class ArtText {
public:
    // One line centred on centre (its capitals' middle on centre.y). False (logged) when
    // the font is missing; the canvas is then left as it was.
    static bool DrawCentred(PixelCanvas& canvas, std::string_view utf8, glm::vec2 centre, float pixelSize,
                            const Colour& colour);
};

}  // namespace Blendora::Game::Art
