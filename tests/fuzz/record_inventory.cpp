// The InventoryData record, as the save folder holds it.
#include "board/saves/InventoryData.h"
#include "tests/fuzz/RecordTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzzing::fuzzRecord<Blendora::Game::Factories::Inventory::InventoryData>(data, size);
}
