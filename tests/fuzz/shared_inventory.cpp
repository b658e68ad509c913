// The backend's shared-inventory object for the materials: any JSON is imported whole or not at
// all, and what was imported is exported back unchanged.
#include "roster/materials/LaborResourceRegistry.h"
#include "roster/materials/PlayerMaterialsInventory.h"
#include "tests/fuzz/support/FuzzSupport.h"

using namespace Drevikon::Vozerud;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::setUp();
    const auto text = fuzzing::textOf(data, size);
    // With exceptions turned off, malformed text comes back as a discarded value, which ends the
    // run.
    const auto token = nlohmann::ordered_json::parse(text.begin(), text.end(), nullptr, false);
    if (token.is_discarded()) return 0;
    Labor::PlayerMaterialsInventory inventory;
    // The 3 units give a refused import something to disturb: the export taken before must equal
    // the one taken after.
    inventory.AddMaterial(Configs::LaborResourceType::WoodPine, 3);
    const auto before = inventory.ExportToSharedInventory();
    if (!inventory.ImportFromSharedInventory(&token)) {
        if (inventory.ExportToSharedInventory() != before) fuzzing::fail("a refused import changed amounts");
        return 0;
    }
    // An amount may differ from its synced total only when the type counts as touched: 5 against 5
    // passes, 8 against 5 passes only if touched.
    for (const auto type : Configs::LaborResourceRegistry::GetAllResources())
        if (inventory.LastSyncedTotal(type) != inventory.GetAmount(type) && !inventory.IsTouched(type))
            fuzzing::fail("an imported amount is not its synced total");
    nlohmann::ordered_json deltas = nlohmann::ordered_json::object();
    inventory.ExportDeltas(&deltas);
    inventory.AcknowledgeDeltas(nullptr);
    return 0;
}
