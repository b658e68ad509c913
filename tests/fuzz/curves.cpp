// A keyframed curve from a config: whatever reads must write back as JSON that reads again.
#include "engine/anim/AnimationCurve.h"
#include "tests/fuzz/support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::setUp();
    const auto json = fuzzing::parseJson(fuzzing::textOf(data, size));
    if (!json) return 0;
    const auto curve = engine::AnimationCurve::fromJson(*json);
    if (!curve) return 0;
    for (float t : {-1.f, 0.f, 0.25f, 0.5f, 1.f, 2.f, 1e6f}) (void)curve->evaluate(t);
    const std::string written = curve->toJson().dump();
    const auto again = fuzzing::parseJson(written);
    if (!again || !engine::AnimationCurve::fromJson(*again)) fuzzing::fail("a curve does not read back: " + written);
    return 0;
}
