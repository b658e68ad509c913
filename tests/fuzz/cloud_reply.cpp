// The two cloud-state replies: any bytes are read or refused without harm; a read reply holds
// only integers where balances go and objects where the shared inventory goes, the snapshot
// member is either an object the snapshot reader takes or refuses, and a reconciled balance
// always stays in 32 bits.
#include "account/state/CloudReplies.h"
#include "account/state/SnapshotJson.h"
#include "tests/fuzz/support/FuzzSupport.h"

using namespace Drevikon::Core::Saves;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::setUp();
    const std::string_view bytes = fuzzing::textOf(data, size);
    std::string why;
    if (auto sync = ParseSyncReply(bytes, why)) {
        if (sync->sharedInventory && !sync->sharedInventory->is_object()) fuzzing::fail("a shared inventory that is no object");
        if (sync->wallet && sync->wallet->gold) {
            const std::int32_t g = ReconciledBalance(*sync->wallet->gold, -*sync->wallet->gold / 2, *sync->wallet->gold);
            (void)g;
        }
    } else if (why.empty()) {
        fuzzing::fail("a refused sync reply without a reason");
    }
    why.clear();
    if (auto load = ParseLoadReply(bytes, why)) {
        if (load->snapshot && load->snapshotUnreadable) fuzzing::fail("a snapshot both read and unreadable");
        if (load->snapshot) {
            const auto read = ReadSnapshot(*load->snapshot);
            if (read.status == SnapshotReadStatus::Ok && !read.snapshot) fuzzing::fail("a read snapshot without a tree");
        }
    } else if (why.empty()) {
        fuzzing::fail("a refused load reply without a reason");
    }
    return 0;
}
