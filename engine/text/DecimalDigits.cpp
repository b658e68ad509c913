/*
 * Holds a finite number as a sign, decimal digits and a point position, so that rounding works on
 * decimal text instead of binary fractions. The value reads as 0.DIGITS times ten to the power
 * _point: 1234.5 is "12345" with _point 4. Building and rounding both end in trim, which strips
 * outer zeros; zero is an empty string with _point 0. The reading methods supply the zeros that
 * were left out.
 */
#include "engine/text/DecimalDigits.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace engine::text_detail {

DecimalDigits DecimalDigits::fromScientific(const char* text, const char* end) {
    // Shortest scientific text from to_chars: "-1.2345e+03", "5e-01", "0e+00".
    DecimalDigits d;
    const char* p = text;
    if (p < end && *p == '-') {
        d._negative = true;
        ++p;
    }
    while (p < end && *p != 'e') {
        if (*p != '.') d._digits.push_back(*p);
        ++p;
    }
    int exponent = 0;
    if (p < end) {
        ++p;
        // from_chars rejects a leading plus, which would leave the exponent at 0.
        if (p < end && *p == '+') ++p;
        std::from_chars(p, end, exponent);
    }
    d._point = exponent + 1;
    d.trim();
    return d;
}

DecimalDigits DecimalDigits::fromDouble(double finiteValue) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, finiteValue, std::chars_format::scientific);
    return fromScientific(buffer, result.ptr);
}

// Not widened to double first: 0.1f gives the single digit 1, where the double would give
// 10000000149011612.
DecimalDigits DecimalDigits::fromFloat(float finiteValue) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, finiteValue, std::chars_format::scientific);
    return fromScientific(buffer, result.ptr);
}

DecimalDigits DecimalDigits::fromInteger(bool negative, uint64_t magnitude) {
    DecimalDigits d;
    d._negative = negative;
    d._digits = std::to_string(magnitude);
    d._point = static_cast<int>(d._digits.size());
    d.trim();
    return d;
}

void DecimalDigits::trim() {
    size_t first = _digits.find_first_not_of('0');
    if (first == std::string::npos) {
        _digits.clear();
        _point = 0;
        return;
    }
    _digits.erase(0, first);
    _point -= static_cast<int>(first);
    _digits.erase(_digits.find_last_not_of('0') + 1);
}

// Rounds halves away from zero; negative decimals round left of the point. For 9.96 to one
// decimal, keep is 2, the dropped 6 carries through both nines to "100" with _point 2, and trim
// leaves "1", which reads as 10.
void DecimalDigits::roundToDecimals(int decimals) {
    if (_digits.empty()) return;
    // Beyond these bounds every double is either untouched or rounds to zero.
    decimals = std::clamp(decimals, -400, 400);
    const int keep = _point + decimals;
    if (keep >= static_cast<int>(_digits.size())) return;
    // The first dropped place lies before the leading digit, so it is a zero and the value is
    // under half a unit.
    if (keep < 0) {
        _digits.clear();
        _point = 0;
        return;
    }
    const bool up = _digits[keep] >= '5';
    _digits.resize(keep);
    if (up) {
        int i = keep - 1;
        while (i >= 0 && _digits[i] == '9') {
            _digits[i] = '0';
            --i;
        }
        if (i >= 0) {
            ++_digits[i];
        } else {
            _digits.insert(_digits.begin(), '1');
            ++_point;
        }
    }
    trim();
}

std::string DecimalDigits::integerDigits() const {
    if (_point <= 0) return "0";
    std::string out = _digits.substr(0, std::min<size_t>(_point, _digits.size()));
    out.append(_point - out.size(), '0');
    return out;
}

// Counts from 0 just after the point. For 0.05 _point is -1: i = 0 gives index -1 and so '0', i =
// 1 gives '5'.
char DecimalDigits::fractionDigit(int i) const {
    const long index = static_cast<long>(_point) + i;
    if (index < 0 || index >= static_cast<long>(_digits.size())) return '0';
    return _digits[index];
}

int DecimalDigits::fractionLength() const { return std::max(0, static_cast<int>(_digits.size()) - _point); }

double DecimalDigits::toDouble() const {
    if (_digits.empty()) return _negative ? -0.0 : 0.0;
    const std::string text = (_negative ? "-0." : "0.") + _digits + "e" + std::to_string(_point);
    double value = 0.0;
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // A rounded result may step just past the largest double.
    if (result.ec == std::errc::result_out_of_range) return _negative ? -HUGE_VAL : HUGE_VAL;
    return value;
}

}  // namespace engine::text_detail
