#pragma once
// Culture-invariant number texts: group separator ",", decimal point ".", minus sign "-".
//
// Formats:
//   "N<n>"  grouped, n decimals (n defaults to 2):        1234567.5 "N0" -> "1,234,568"
//   "F<n>"  fixed, n decimals (n defaults to 2):          1.25 "F1" -> "1.3"
//   "D<n>"  whole number, zero-padded to n digits:        5 "D2" -> "05", -5 "D2" -> "-05"
//   custom  '0' = digit always shown, '#' = digit shown only when significant, one optional
//           '.', ',' in the integer part turns grouping on: "0.#", "0.##", "00", "#,##0.0"
//   ""      the shortest text that reads back as the same value
// Letters may be lower case. Rounding is half away from zero on the shortest round-trip decimal
// text of the value (see Rounding.h), so 1.005 "F2" gives "1.01". A float is read through its
// own shortest text, so pass floats as float where single precision is the rule. A result whose
// digits are all zero never carries a minus sign. "D" on a value with decimals rounds it first.
// An unknown format logs a warning and gives the shortest text.
#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

std::string formatNumber(double value, std::string_view format);
std::string formatNumber(float value, std::string_view format);
std::string formatNumber(int64_t value, std::string_view format);
std::string formatNumber(uint64_t value, std::string_view format);

// Any other integer type goes through the exact 64-bit paths.
template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, int64_t> && !std::same_as<T, uint64_t>)
std::string formatNumber(T value, std::string_view format) {
    if constexpr (std::is_signed_v<T>) {
        return formatNumber(static_cast<int64_t>(value), format);
    } else {
        return formatNumber(static_cast<uint64_t>(value), format);
    }
}

// One argument of formatString: a text or a number (numbers may take a ":format" in the slot).
class FormatArg {
public:
    FormatArg(std::string_view text) : _value(std::string(text)) {}
    FormatArg(const std::string& text) : _value(text) {}
    FormatArg(const char* text) : _value(std::string(text ? text : "")) {}
    FormatArg(bool value) : _value(std::string(value ? "True" : "False")) {}
    FormatArg(double value) : _value(value) {}
    FormatArg(float value) : _value(value) {}
    template <std::integral T>
        requires(!std::same_as<T, bool>)
    FormatArg(T value) {
        if constexpr (std::is_signed_v<T>) {
            _value = static_cast<int64_t>(value);
        } else {
            _value = static_cast<uint64_t>(value);
        }
    }

    // The slot's text; `format` is what follows ':' in the slot (empty for none).
    std::string toString(std::string_view format) const;

private:
    std::variant<std::string, int64_t, uint64_t, double, float> _value;
};

// Fills "{0}"-style slots: "{0} and {1}", positions may repeat or come in any order, "{0:N0}"
// formats a number, "{{" and "}}" stand for literal braces. A slot whose position has no
// argument, or a malformed slot, is logged and left in the text as written.
std::string formatStringArgs(std::string_view pattern, std::span<const FormatArg> args);

template <typename... Args>
std::string formatString(std::string_view pattern, const Args&... args) {
    const FormatArg list[] = {FormatArg(args)..., FormatArg("")};  // the extra one keeps the array non-empty
    return formatStringArgs(pattern, std::span<const FormatArg>(list, sizeof...(Args)));
}

}  // namespace engine
