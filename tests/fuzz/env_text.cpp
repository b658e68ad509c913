// A ".env" file's text: any content reads into pairs without harm, and every key it gives is
// non-empty and free of the characters that end a line.
#include "account/env/EnvLoader.h"
#include "tests/fuzz/support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::setUp();
    for (const auto& [key, value] : Drevikon::Core::EnvLoader::ParseEnvText(fuzzing::textOf(data, size))) {
        if (key.empty()) fuzzing::fail("an empty key was read");
        if (key.find('\n') != std::string::npos || value.find('\n') != std::string::npos)
            fuzzing::fail("a pair runs over a line end");
    }
    return 0;
}
