// The orders part of the cloud snapshot: any JSON reads into records without throwing, and
// writing what was read reads back to the same text.
#include "orders/model/SnapshotOrdersData.h"
#include "tests/fuzz/support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::setUp();
    const auto text = fuzzing::textOf(data, size);
    const auto json = nlohmann::ordered_json::parse(text.begin(), text.end(), nullptr, false);
    if (json.is_discarded()) return 0;
    const auto read = Drevikon::Core::Saves::SnapshotOrdersFromJson(json);
    for (const auto& order : read.orders)
        for (const auto& r : order.requirements)
            if (r.elementId.size() > size) fuzzing::fail("an element id longer than the input");
    const std::string written = Drevikon::Core::Saves::ToJson(read).dump();
    const auto again = Drevikon::Core::Saves::SnapshotOrdersFromJson(nlohmann::ordered_json::parse(written));
    if (Drevikon::Core::Saves::ToJson(again).dump() != written) fuzzing::fail("the orders snapshot does not round-trip");
    return 0;
}
