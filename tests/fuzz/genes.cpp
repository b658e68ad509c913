// A creature's gene string: any text decodes, and encoding what it decoded to gives genes that
// encode to themselves once decoded again (class numbers without a name do not survive the
// first round, by design).
#include "mixer/genes/MorbleDescriptor.h"
#include "tests/fuzz/support/FuzzSupport.h"

using Halvane::MorbleMixer3D::MorbleDescriptor;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::setUp();
    const MorbleDescriptor decoded = MorbleDescriptor::FromGenes(fuzzing::textOf(data, size));
    const std::string genes = decoded.ToGenes();
    if (genes.size() != 130) fuzzing::fail("genes are not 0x and 128 digits: " + genes);
    const MorbleDescriptor again = MorbleDescriptor::FromGenes(genes);
    if (again.ToGenes() != genes) fuzzing::fail("genes do not encode to themselves: " + genes);
    return 0;
}
