// The reply of "get_player_unlocked_vozerud": any content reads (perhaps with a failure) and
// every Morble kept has an id, a level of at least 1, and either its listed parts or six.
#include "roster/services/UnlockedVozerudReply.h"
#include "tests/fuzz/support/FuzzSupport.h"

using namespace Drevikon::Vozerud::Services;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::setUp();
    int flips = 0;
    const auto reply = ParseUnlockedVozerudReply(fuzzing::textOf(data, size), [&] { return (flips++) % 2; });
    if (static_cast<int>(reply.vozerud.size()) > reply.elementCount) fuzzing::fail("more Morbles than elements");
    for (const auto& morble : reply.vozerud) {
        if (!morble || morble->id.empty()) fuzzing::fail("a Morble without an id was kept");
        if (morble->stage < 1) fuzzing::fail("a level below 1 was kept");
        for (const auto& part : morble->parts)
            if (part.id.rfind(morble->id + "_", 0) != 0) fuzzing::fail("a part id not made from the Morble's");
    }
    return 0;
}
