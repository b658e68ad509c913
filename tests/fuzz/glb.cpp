// A .glb model file.
#include "tests/fuzz/GltfTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzzing::fuzzModel(data, size, engine::GltfLoader::Format::Binary);
}
