#pragma once
// One board record read from outside text: whatever reads must write back as text that reads
// again to the same record.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/fuzz/support/FuzzSupport.h"

namespace fuzzing {

template <class Record>
int fuzzRecord(const uint8_t* data, size_t size) {
    setUp();
    const auto record = Record::FromJsonText(textOf(data, size));
    if (!record) return 0;
    const std::string written = record->ToJsonText();
    const auto again = Record::FromJsonText(written);
    if (!again) fail("a record that was read does not read back: " + written);
    if (again->ToJsonText() != written) fail("a record changes on its second round trip: " + written);
    return 0;
}

}  // namespace fuzzing
