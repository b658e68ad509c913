// Image bytes as models embed them and textures are stored.
#include "engine/render/Image.h"
#include "tests/fuzz/support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::setUp();
    const auto image = engine::Image::decode(data, size);
    if (image && image->pixels().size() != static_cast<size_t>(image->width()) * static_cast<size_t>(image->height()))
        fuzzing::fail("a decoded image's pixels do not match its size");
    return 0;
}
