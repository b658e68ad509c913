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
#include <cstring>

namespace engine::PngCodec {

namespace {

// Why readSize refused bytes before the decoder saw them; null when it did not.
thread_local const char* t_refusal = nullptr;

// Why the chunks cannot be handed to the decoder; null when they can. Every chunk whose length
// and type are there fits whole (data and check) in what follows, the last one too: the
// decoder sizes its buffers by the declared lengths before it reads the data. And the first
// image data chunk is not empty: the decoder would copy it into a buffer it has not made yet.
const char* chunkRefusal(const uint8_t* bytes, size_t size) {
    static constexpr uint8_t Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size < sizeof Signature || std::memcmp(bytes, Signature, sizeof Signature) != 0) return nullptr;  // not PNG: the decoder refuses it
    size_t at = sizeof Signature;
    bool dataSeen = false;
    while (at + 8 <= size) {
        const size_t length = (size_t{bytes[at]} << 24) | (size_t{bytes[at + 1]} << 16) |
                              (size_t{bytes[at + 2]} << 8) | size_t{bytes[at + 3]};
        if (size - at < 12 || length > size - at - 12) return "a chunk runs past the end of the data";
        const auto type = [&](const char* name) { return std::memcmp(bytes + at + 4, name, 4) == 0; };
        if (type("IEND")) return nullptr;
        if (type("IDAT")) {
            if (length == 0 && !dataSeen) return "an empty image data chunk comes before any data";
            dataSeen = true;
        }
        at += 12 + length;
    }
    return nullptr;  // a header cut short is the decoder's to refuse
}

}  // namespace

bool readSize(const uint8_t* bytes, size_t size, int& width, int& height) {
    if (bytes == nullptr || size == 0 || size > static_cast<size_t>(INT_MAX)) return false;
    t_refusal = chunkRefusal(bytes, size);
    if (t_refusal != nullptr) return false;
    int channels = 0;
    return stbi_info_from_memory(bytes, static_cast<int>(size), &width, &height, &channels) != 0;
}

uint8_t* decodeRgba(const uint8_t* bytes, size_t size, int& width, int& height) {
    t_refusal = nullptr;
    if (bytes == nullptr || size == 0 || size > static_cast<size_t>(INT_MAX)) return nullptr;
    t_refusal = chunkRefusal(bytes, size);
    if (t_refusal != nullptr) return nullptr;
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
