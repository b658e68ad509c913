// The whole-game snapshot from outside text (the local file, the backend's load reply): any
// input reads without throwing, and what reads writes back as text that reads to the same text.
// The local file's cloud base beside it reads the same way, and back.
#include "account/state/CloudBaseRecord.h"
#include "account/state/SnapshotJson.h"
#include "tests/fuzz/support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Drevikon::Core::Saves;
    fuzzing::setUp();
    if (const auto record = ReadCloudBase(fuzzing::textOf(data, size))) {
        const auto again = ReadCloudBase(WithCloudBase("{}", *record));
        if (!again || !(*again == *record)) fuzzing::fail("a cloud base does not read back as itself");
    }
    const auto read = ReadSnapshotJson(fuzzing::textOf(data, size));
    if (read.status != SnapshotReadStatus::Ok) {
        if (read.snapshot) fuzzing::fail("a refused snapshot still carries a tree");
        if (read.status == SnapshotReadStatus::Invalid && read.error.empty()) fuzzing::fail("a refusal without a reason");
        return 0;
    }
    if (!read.snapshot) fuzzing::fail("an accepted snapshot without a tree");
    const std::string written = WriteSnapshotJson(*read.snapshot);
    const auto again = ReadSnapshotJson(written);
    if (again.status != SnapshotReadStatus::Ok) fuzzing::fail("a written snapshot does not read back: " + again.error);
    if (WriteSnapshotJson(*again.snapshot) != written) fuzzing::fail("the snapshot changes on its second round trip");
    return 0;
}
