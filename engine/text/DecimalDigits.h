#pragma once
// Internal to engine/text: a number as its decimal digits, so rounding and formatting decide on
// the digits a person reads. Doubles and floats enter through their shortest round-trip text;
// integers enter exactly.
#include <cstdint>
#include <string>

namespace engine::text_detail {

class DecimalDigits {
public:
    static DecimalDigits fromDouble(double finiteValue);
    static DecimalDigits fromFloat(float finiteValue);
    static DecimalDigits fromInteger(bool negative, uint64_t magnitude);

    // Rounds to `decimals` digits after the point (negative: before it), halves away from zero.
    void roundToDecimals(int decimals);

    bool negative() const { return _negative; }
    bool isZero() const { return _digits.empty(); }
    // The whole-number digits without sign; "0" for values below 1.
    std::string integerDigits() const;
    // The i-th digit after the point (0 is the tenths).
    char fractionDigit(int i) const;
    // How many digits after the point are significant (0 for whole numbers).
    int fractionLength() const;
    // Powers of ten: the value is 0.d1d2d3... x 10^pointPosition.
    int pointPosition() const { return _point; }
    const std::string& significantDigits() const { return _digits; }

    // The value read back as the nearest double.
    double toDouble() const;

private:
    static DecimalDigits fromScientific(const char* text, const char* end);
    void trim();

    bool _negative = false;
    std::string _digits;  // significant digits, no leading or trailing zeros; empty means zero
    int _point = 0;
};

}  // namespace engine::text_detail
