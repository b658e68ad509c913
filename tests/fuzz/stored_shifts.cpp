// The stored shift list (the obsolete preference and the sandbox copy): any content reads or
// is refused whole; what is read writes back to a text that reads to the same shifts, and
// remaining time and progress stay finite and in range whatever the stored numbers.
#include <cmath>

#include "roster/labour/LaborShiftJson.h"
#include "tests/fuzz/support/FuzzSupport.h"

using namespace Drevikon::Vozerud::Labor;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::setUp();
    const auto shifts = ParseShiftListWrapper(fuzzing::textOf(data, size));
    if (!shifts) return 0;
    std::vector<const LaborShiftActive*> pointers;
    for (const auto& shift : *shifts) {
        pointers.push_back(&shift);
        const float remaining = shift.RemainingSecondsAt(0);
        if (!(remaining >= 0.0f) || std::isnan(remaining)) fuzzing::fail("remaining time below 0 or NaN");
        const float progress = shift.ProgressClamped();
        if (!(progress >= 0.0f && progress <= 1.0f)) fuzzing::fail("progress outside 0..1");
        (void)shift.EndTimeUtcTicks();
    }
    const std::string written = WriteShiftListWrapper(pointers);
    const auto again = ParseShiftListWrapper(written);
    if (!again || *again != *shifts) fuzzing::fail("shifts do not round-trip");
    return 0;
}
