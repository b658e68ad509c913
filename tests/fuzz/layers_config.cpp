// The windows' sorting layers config.
#include "core/windows/configs/LayersConfig.h"
#include "tests/fuzz/support/FuzzSupport.h"

// Text that is no JSON ends the run quietly; any JSON value, object or not, goes to the reader.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::setUp();
    if (const auto json = fuzzing::parseJson(fuzzing::textOf(data, size)))
        (void)Blendora::Core::Configs::Windows::LayersConfig::FromJson(*json);
    return 0;
}
