#pragma once
// The nine starter avatars, "Characters/UI/<Name>_UI_Avatar": pictures of the starters drawn
// by the mixer's avatar renderer from the starters' genes, each once, at its first use, and
// kept for the run. The built-in starters carry no genes of their own (their records keep the
// empty text); their avatar genes are made from the starter table: the body and colour from
// the starter's place in it, each part of the class the table gives that part.
//
// A picture is a texture of PictureSize x PictureSize pixels with a transparent background,
// also known to the 3D renderer by its resource path. The avatar templates registered under
// the same paths stand the picture up in a 3D view (a card that faces the way a figure faces),
// so the figure choice places an avatar where it would place a figure.
#include <memory>
#include <string>
#include <string_view>

#include "engine/render/Image.h"

namespace engine {
class Texture;
}

namespace Drevikon::Vozerud::UI {

class StarterAvatars {
public:
    static constexpr int PictureSize = 256;

    static void Register();
    // The genes an avatar is drawn from, by its place in the starter table (0 to 8).
    static std::string GenesFor(size_t index);
    // The picture at an avatar's resource path; none when the path names no starter avatar or
    // there is nothing to draw with yet (no renderer, no mixer catalogue): the next use tries
    // again.
    static std::shared_ptr<engine::Texture> Picture(std::string_view path);
    // The starter's picture when it is already drawn; never draws.
    static std::shared_ptr<engine::Texture> DrawnPicture(std::string_view path);
    // Forgets the pictures (a new renderer, a test).
    static void Reset();

    // The figure these genes build, drawn by the avatar renderer into a picture of that size;
    // empty (logged) when nothing could be drawn.
    static engine::Image Draw(const std::string& genes, int size);
};

}  // namespace Drevikon::Vozerud::UI
