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

namespace {

// Why readSize refused bytes before the decoder saw them; null when it did not.
thread_local const char* t_refusal = nullptr;

// Every chunk's declared length fits in what follows it: the decoder sizes its buffers by the
// declared lengths before it reads the data.
bool chunksFit(const uint8_t* bytes, size_t size) {
    size_t at = 8;  // the signature
    while (at + 12 <= size) {
        const size_t length = (size_t{bytes[at]} << 24) | (size_t{bytes[at + 1]} << 16) |
                              (size_t{bytes[at + 2]} << 8) | size_t{bytes[at + 3]};
        if (length > size - at - 12) return false;
        if (bytes[at + 4] == 'I' && bytes[at + 5] == 'E' && bytes[at + 6] == 'N' && bytes[at + 7] == 'D') return true;
        at += 12 + length;
    }
    return true;  // a truncated tail is the decoder's to refuse
}

}  // namespace

bool readSize(const uint8_t* bytes, size_t size, int& width, int& height) {
    if (bytes == nullptr || size == 0 || size > static_cast<size_t>(INT_MAX)) return false;
    t_refusal = nullptr;
    if (!chunksFit(bytes, size)) {
        t_refusal = "a chunk runs past the end of the data";
        return false;
    }
    int channels = 0;
    return stbi_info_from_memory(bytes, static_cast<int>(size), &width, &height, &channels) != 0;
}

uint8_t* decodeRgba(const uint8_t* bytes, size_t size, int& width, int& height) {
    t_refusal = nullptr;
    if (bytes == nullptr || size == 0 || size > static_cast<size_t>(INT_MAX)) return nullptr;
    int channels = 0;
    return stbi_load_from_memory(bytes, static_cast<int>(size), &width, &height, &channels, 4);
}

void freePixels(uint8_t* pixels) { stbi_image_free(pixels); }

const char* failureReason() {
    if (t_refusal != nullptr) return t_refusal;
    const char* reason = stbi_failure_reason();
    return reason != nullptr ? reason : "unknown error";
}

}  // namespace engine::PngCodec
