// The mall's zone grid asset: any content reads or is refused; a grid that reads can be
// checked, asked for cells and boxes at any level, and never divides by its zone size.
#include <cmath>

#include "mall/zones/MallZoneGridConfig.h"
#include "tests/fuzz/support/FuzzSupport.h"

using Drevikon::Mall::MallZoneGridConfig;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::setUp();
    const auto grid = Drevikon::Mall::ReadMallZoneGridConfig(fuzzing::textOf(data, size));
    if (!grid) return 0;
    const auto problems = grid->Validate();
    if (!(grid->ZoneSize() > 0.01f) && problems.empty()) fuzzing::fail("a zone size of 0 passed the checks");
    for (const auto& zone : grid->Zones()) {
        const auto box = grid->GetZoneBounds(zone);
        (void)grid->WorldToGrid(box.center);
        (void)grid->GetZoneAt(zone.GridCoord);
    }
    for (int level : {0, 1, 5, 1000}) {
        const auto box = grid->GetRevealedBounds(level);
        if (box.extents.x < 0.0f || box.extents.z < 0.0f) fuzzing::fail("a revealed box with negative extents");
    }
    (void)grid->GetUnlockMilestones();
    (void)grid->WorldToGrid({1e38f, 0.0f, -1e38f});
    return 0;
}
