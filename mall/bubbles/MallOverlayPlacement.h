#pragma once
// Where the mall's screen overlays stand in one frame: the roof labels over the buildings and
// the speech bubbles over the walkers, both kept clear of the interface drawn over the world.
// Boxes are in canvas units with y up: (x, y of the lower left corner, width, height).
//
// The labels choose first, nearest building first, so they hold still while bubbles come and
// go: a label stands where it wants when that is clear, else moves up or aside (never down,
// onto its building) to the nearest clear spot still nearer its own roof than any other; one
// with no such spot is hidden for the frame. The bubbles choose next, in the order given:
// each stands where it wants when that is clear of the interface, the labels and the bubbles
// before it, else at the nearest clear spot above, below or beside one of them, never lower
// than its speaker's head while that is in the window (it would hide the speaker); one with no
// spot is hidden for the frame. Everything shown is whole inside the canvas.
#include <optional>
#include <vector>

#include <glm/glm.hpp>

namespace Drevikon::Mall::Speech {

class MallOverlayPlacement {
public:
    static constexpr float LabelSpacing = 6.0f;   // between two labels moved apart
    static constexpr float BubbleSpacing = 4.0f;  // between a moved bubble and what it moved from

    // Where an overlay wants to stand, and the point it belongs to (a label's roof: the roof's
    // x, the building's highest point; a bubble's speaker).
    struct Spot {
        glm::vec4 box{0.0f};
        glm::vec2 anchor{0.0f};
    };
    struct Placed {
        std::vector<std::optional<glm::vec4>> labels;
        std::vector<std::optional<glm::vec4>> bubbles;
    };
    static Placed Arrange(const std::vector<Spot>& labels, const std::vector<Spot>& bubbles, glm::vec2 units,
                          const std::vector<glm::vec4>& covered = {});
};

}  // namespace Drevikon::Mall::Speech
