// Number formats as texts and configs carry them: the first eight bytes are the number, the
// rest is the format (and, for composite formatting, the pattern).
#include <cmath>
#include <cstring>
#include <string>

#include "engine/text/NumberFormat.h"
#include "tests/fuzz/support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::setUp();
    uint64_t bits = 0;
    const size_t head = size < 8 ? size : 8;
    if (head > 0) std::memcpy(&bits, data, head);
    const std::string_view format = fuzzing::textOf(data + head, size - head);
    double number = 0;
    std::memcpy(&number, &bits, sizeof number);
    (void)engine::formatNumber(number, format);
    (void)engine::formatNumber(static_cast<float>(std::isfinite(number) ? std::fmod(number, 1e30) : 0.0), format);
    (void)engine::formatNumber(static_cast<int64_t>(bits), format);
    (void)engine::formatNumber(bits, format);
    (void)engine::formatString(format, number, static_cast<int64_t>(bits), "text");
    return 0;
}
