// The stored loadouts text: any content reads or is refused; every item read has its slot,
// a tier of 1 to 10 and bonuses inside what the rule gives, and writing what was read reads
// back to the same text.
#include "roster/equipment/LoadoutJson.h"
#include "tests/fuzz/support/FuzzSupport.h"

using namespace Drevikon::Vozerud::Equipment;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::setUp();
    const auto stored = ReadStoredLoadouts(fuzzing::textOf(data, size));
    for (const auto& [id, loadout] : stored.loadouts) {
        if (!loadout) fuzzing::fail("a null loadout was kept");
        for (const auto slot : AllEquipmentSlots) {
            const auto item = loadout->GetSlot(slot);
            if (!item) continue;
            if (item->slotType != slot) fuzzing::fail("an item kept a slot it does not sit in");
            if (item->itemLevel < 1 || item->itemLevel > 10) fuzzing::fail("an item kept a tier outside 1..10");
            if (item->yieldBonusPercent > 50.0f || item->durationReductionPercent > 50.0f)
                fuzzing::fail("an item kept a bonus no tier gives");
        }
        if (loadout->TotalDurationReduction() > 75.0f) fuzzing::fail("duration reduction above 75");
    }
    const std::string written = WriteStoredLoadouts(stored.loadouts);
    if (WriteStoredLoadouts(ReadStoredLoadouts(written).loadouts) != written) fuzzing::fail("loadouts do not round-trip");
    return 0;
}
