#pragma once
// What the 3D renderer would draw now, as one number: every enabled camera (its settings,
// target and place), every renderer one of them sees (its place, layer, mesh and revision,
// materials and revisions, and a skinned renderer's bone places), the lights and the ambient
// colour. Equal states give equal numbers, so a frame loop can tell that a frame of the world
// would show nothing new; anything that moves, animates or fades changes the number.
#include <cstdint>
#include <optional>

#include "engine/render/Rect.h"

namespace engine {

class Renderer3D;
class Texture;

uint64_t drawnSceneFingerprint(const Renderer3D& renderer);
// The same for one part of the world: the cameras that draw into the frame (no target), or
// those that draw into one target's texture; nothing when no enabled camera draws there.
uint64_t drawnFrameFingerprint(const Renderer3D& renderer);
std::optional<uint64_t> drawnTargetFingerprint(const Renderer3D& renderer, const Texture& target);
// The bounds of what the cameras drawing into a frame of this size can change in it: a camera
// seen only in part of the frame changes only that part. Empty when no camera draws there.
RectI drawnFrameReach(int width, int height);

}  // namespace engine
