// An aliased batch reply: any text gives creatures or a failure, never both.
#include "roster/graphql/GraphQLReplies.h"
#include "tests/fuzz/support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::setUp();
    const auto reply = Drevikon::Vozerud::Services::ParseBatchReply(fuzzing::textOf(data, size));
    if (reply.failure && !reply.vozerud.empty()) fuzzing::fail("a failed batch kept creatures");
    for (const auto& m : reply.vozerud)
        if (!m) fuzzing::fail("a null creature in a batch");
    return 0;
}
