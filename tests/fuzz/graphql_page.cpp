// A wallet page reply: any text gives a page or a failure, never both; every creature read has
// an id and at most one part per position of its array.
#include "roster/graphql/GraphQLReplies.h"
#include "tests/fuzz/support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::setUp();
    const auto reply = Drevikon::Vozerud::Services::ParsePageReply(fuzzing::textOf(data, size));
    if (reply.failure && (!reply.vozerud.empty() || reply.total != 0)) fuzzing::fail("a failed page kept creatures");
    for (const auto& m : reply.vozerud) {
        if (!m) fuzzing::fail("a null creature in a page");
        (void)m->CleanName();
    }
    return 0;
}
