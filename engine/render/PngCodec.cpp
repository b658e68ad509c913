// stb_image compiled here with PNG alone and its functions kept private to this file; the
// library's own code is not held to our warnings (see CMakeLists.txt).
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_MAX_DIMENSIONS 16384
#include <stb_image.h>

#include "engine/render/PngCodec.h"

#include <climits>

namespace engine::PngCodec {

bool readSize(const uint8_t* bytes, size_t size, int& width, int& height) {
    if (bytes == nullptr || size == 0 || size > static_cast<size_t>(INT_MAX)) return false;
    int channels = 0;
    return stbi_info_from_memory(bytes, static_cast<int>(size), &width, &height, &channels) != 0;
}

uint8_t* decodeRgba(const uint8_t* bytes, size_t size, int& width, int& height) {
    if (bytes == nullptr || size == 0 || size > static_cast<size_t>(INT_MAX)) return nullptr;
    int channels = 0;
    return stbi_load_from_memory(bytes, static_cast<int>(size), &width, &height, &channels, 4);
}

void freePixels(uint8_t* pixels) { stbi_image_free(pixels); }

const char* failureReason() {
    const char* reason = stbi_failure_reason();
    return reason != nullptr ? reason : "unknown error";
}

}  // namespace engine::PngCodec
