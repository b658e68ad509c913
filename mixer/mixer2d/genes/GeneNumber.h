#pragma once
// A Morble's 512-bit gene number. Only the low 512 bits of a longer number are kept.
#include <array>
#include <cstdint>
#include <string_view>

namespace Halvane::MorbleMixer {

class GeneNumber {
public:
    GeneNumber() = default;
    // Hexadecimal digits of either case, blanks around allowed; anything else gives zero.
    static GeneNumber fromHex(std::string_view text);
    // Bit i, counted from the least significant (0) to 511.
    bool bit(int i) const;
    void setBit(int i, bool on);
    bool operator==(const GeneNumber&) const = default;

private:
    std::array<uint64_t, 8> _words{};  // word 0 holds bits 0..63
};

// Reads fields from the top of a gene number down.
class BitExtractor {
public:
    BitExtractor(const GeneNumber& value, int totalBits) : _value(value), _bitsLeft(totalBits) {}
    // The next n bits (1 to 31 are returned whole; a wider field gives its low 31 bits).
    int peek(int numBits) const;
    // peek, then moves past the field; -1 once nothing is left.
    int extract(int numBits);
    int bitsLeft() const { return _bitsLeft; }

private:
    GeneNumber _value;
    int _bitsLeft;
};

}  // namespace Halvane::MorbleMixer
