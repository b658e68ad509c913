// The creature catalogue file.
#include "mixer/catalog/MorbleCatalog.h"
#include "tests/fuzz/support/FuzzSupport.h"

using namespace Halvane::MorbleMixer3D;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::setUp();
    const auto json = fuzzing::parseJson(fuzzing::textOf(data, size));
    if (!json) return 0;
    auto catalog = MorbleCatalog::FromJson(*json);
    if (!catalog) return 0;
    (void)catalog->FindBody(MorbleBodyType::Normal);
    (void)catalog->FindColor(0);
    // The genes are fixed, so different inputs have their catalogues asked for the same parts.
    const MorbleDescriptor descriptor = MorbleDescriptor::FromGenes("0x1");
    // Results are ignored: a part the catalogue cannot resolve is fine, as long as the lookup
    // survives.
    for (const MorblePartDescriptor& part : descriptor.parts) {
        const MorblePartEntry* entry = nullptr;
        int32_t skin = 0, level = 0;
        (void)catalog->TryResolvePart(part, entry, skin, level);
    }
    // Building the lookups on a copy must work too, and leaves the parsed catalogue alone.
    MorbleCatalog copy = *catalog;
    copy.BuildLookups();
    return 0;
}
