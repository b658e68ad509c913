#pragma once
// What the 3D renderer would draw now, as one number: every enabled camera (its settings,
// target and place), every renderer one of them sees (its place, layer, mesh and revision,
// materials and revisions, and a skinned renderer's bone places), the lights and the ambient
// colour. Equal states give equal numbers, so a frame loop can tell that a frame of the world
// would show nothing new; anything that moves, animates or fades changes the number.
#include <cstdint>

namespace engine {

class Renderer3D;

uint64_t drawnSceneFingerprint(const Renderer3D& renderer);

}  // namespace engine
