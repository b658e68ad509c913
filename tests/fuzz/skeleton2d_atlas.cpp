// Atlas text for the 2D runtime: any text reads without throwing, and every region it keeps
// lies on its page with texture coordinates inside the page.
#include "engine/skeleton2d/Atlas.h"
#include "tests/fuzz/support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::setUp();
    const auto atlas = engine::skeleton2d::Atlas::read(fuzzing::textOf(data, size));
    if (atlas->pages().size() > engine::skeleton2d::Atlas::MaxPages) fuzzing::fail("too many pages kept");
    for (const auto& region : atlas->regions()) {
        if (region.page < 0 || static_cast<size_t>(region.page) >= atlas->pages().size()) fuzzing::fail("region off its page list");
        if (region.width < 0 || region.height < 0) fuzzing::fail("negative region size");
        for (float uv : {region.u, region.v, region.u2, region.v2})
            if (!(uv >= 0.f && uv <= 1.f)) fuzzing::fail("texture coordinate outside the page: " + region.name);
    }
    return 0;
}
