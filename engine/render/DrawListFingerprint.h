#pragma once
// What a draw list would put on screen, as one number: its vertices, indices and commands in
// order, each command's clip, texture (by identity and pixel version) and material (shader,
// blend, floats and textures). Equal lists give equal numbers; a frame loop compares them to
// tell a frame that shows nothing new. A render target's texture counts by identity only:
// its pixels are whatever the 3D state drew into it.
#include <cstdint>

#include "engine/render/DrawList.h"

namespace engine {

uint64_t drawListFingerprint(const DrawList& list);
// What one command draws with, its geometry aside: clip, texture and material.
uint64_t drawStateFingerprint(const DrawCommand& command);

}  // namespace engine
