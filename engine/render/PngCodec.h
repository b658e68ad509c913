#pragma once
// The PNG decoder behind Image: only PNG is compiled in, so no other image format's parser
// ever sees outside bytes. Internal to engine_render.
#include <cstddef>
#include <cstdint>

namespace engine::PngCodec {

// The size a PNG declares in its header, without decoding it; false when it is no PNG.
bool readSize(const uint8_t* bytes, size_t size, int& width, int& height);
// RGBA8 pixels (release with freePixels); null when it does not decode.
uint8_t* decodeRgba(const uint8_t* bytes, size_t size, int& width, int& height);
void freePixels(uint8_t* pixels);
const char* failureReason();

}  // namespace engine::PngCodec
