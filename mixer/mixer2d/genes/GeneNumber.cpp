/*
 * Parses hexadecimal text into eight 64-bit words and reads fields back from the top down.
 * BitExtractor's count of bits left is its cursor: peek leaves it alone and extract lowers it, so
 * fields have to be extracted in the order they are laid out.
 */
#include "mixer/mixer2d/genes/GeneNumber.h"

#include <algorithm>

#include "mixer/mixer2d/json/LenientJson.h"

namespace Halvane::MorbleMixer {

GeneNumber GeneNumber::fromHex(std::string_view text) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    GeneNumber number;
    if (text.empty()) return number;
    int bit = 0;
    // Starts at the last digit, the least significant: for 1A the A sets bits 1 and 3, then the 1
    // sets bit 4.
    for (size_t i = text.size(); i-- > 0;) {
        const char c = text[i];
        const int digit = Json::hexDigit(c);
        // Returning a fresh zero discards the bits already set from digits further right.
        if (digit < 0) return GeneNumber{};
        for (int k = 0; k < 4; ++k, ++bit)
            if (bit < 512) number.setBit(bit, (digit >> k) & 1);
    }
    return number;
}

bool GeneNumber::bit(int i) const {
    if (i < 0 || i >= 512) return false;
    return (_words[static_cast<size_t>(i / 64)] >> (i % 64)) & 1u;
}

void GeneNumber::setBit(int i, bool on) {
    if (i < 0 || i >= 512) return;
    const uint64_t mask = uint64_t{1} << (i % 64);
    auto& word = _words[static_cast<size_t>(i / 64)];
    word = on ? (word | mask) : (word & ~mask);
}

int BitExtractor::peek(int numBits) const {
    if (numBits <= 0) return 0;
    // The field's lowest bit: below the cursor, or bit 0 when the field reaches past the end.
    const int low = numBits < _bitsLeft ? _bitsLeft - numBits : 0;
    // The 31-bit cap keeps the result non-negative, so a field can't be mistaken for extract's -1.
    const int width = std::min(numBits, 31);
    int value = 0;
    for (int k = width - 1; k >= 0; --k) value = (value << 1) | (_value.bit(low + k) ? 1 : 0);
    return value;
}

int BitExtractor::extract(int numBits) {
    if (_bitsLeft == 0) return -1;
    const int value = peek(numBits);
    // With 10 bits left, extracting 4 reads bits 6 to 9 and leaves 6.
    _bitsLeft = std::max(0, _bitsLeft - numBits);
    return value;
}

}  // namespace Halvane::MorbleMixer
