/*
 * Turns numbers into text and fills numbered slots in text patterns. A format string is parsed
 * into a Spec, the number is broken into decimal digits, and render rounds those digits and lays
 * them out as the Spec says. A format that does not parse is logged and replaced by a default
 * Spec, which means the shortest text. formatStringArgs walks a pattern once and sends numeric
 * arguments down the same path, while text arguments go in unchanged. No state is kept between
 * calls.
 */
#include "engine/text/NumberFormat.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>

#include "engine/log/Log.h"
#include "engine/text/DecimalDigits.h"

namespace engine {

using text_detail::DecimalDigits;

namespace {

enum class Kind { Shortest, Fixed, Grouped, Whole, Custom };

// The defaults double as the fallback for an unknown format: Spec{} selects Shortest, which reads
// none of the other fields. Otherwise minDecimals must not exceed maxDecimals, because render
// hands both to std::clamp as bounds.
struct Spec {
    Kind kind = Kind::Shortest;
    int minDecimals = 0;
    int maxDecimals = 0;
    int minIntegerDigits = 1;  // Whole: the zero-padded width
    bool grouping = false;
};

// Three outcomes share this return value: nullopt when no digits are given, so the caller picks
// its own default, -1 for text that is not a precision, and 0 to 99 otherwise.
std::optional<int> parsePrecision(std::string_view text) {
    if (text.empty()) return std::nullopt;
    if (text.size() > 2) return -1;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

// Places are counted from the first '0' to the point, so a '#' after a '0' is required too: "0#"
// needs two digits. "#,##0.0#" gives minIntegerDigits 1, grouping on, minDecimals 1 and
// maxDecimals 2.
std::optional<Spec> parseCustom(std::string_view format) {
    Spec spec;
    spec.kind = Kind::Custom;
    const size_t point = format.find('.');
    const std::string_view whole = format.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? std::string_view{} : format.substr(point + 1);
    bool anyPlaceholder = false;
    int integerZeros = -1;  // places from the first '0' to the point
    int places = 0;
    for (char c : whole) {
        if (c == ',') {
            spec.grouping = true;
        } else if (c == '0' || c == '#') {
            anyPlaceholder = true;
            if (c == '0' && integerZeros < 0) integerZeros = 0;
            if (integerZeros >= 0) ++integerZeros;
            ++places;
        } else {
            return std::nullopt;
        }
    }
    spec.minIntegerDigits = std::max(integerZeros, 0);
    // A second '.' ends up in the fraction and is refused here. The last '0' sets the minimum, so
    // "0.#0" requires two decimals.
    for (size_t i = 0; i < fraction.size(); ++i) {
        const char c = fraction[i];
        if (c != '0' && c != '#') return std::nullopt;
        anyPlaceholder = true;
        if (c == '0') spec.minDecimals = static_cast<int>(i) + 1;
    }
    spec.maxDecimals = static_cast<int>(fraction.size());
    // A format such as "." or "," has no placeholder and is refused. The cap bounds how much
    // padding a format can ask for.
    if (!anyPlaceholder || places + spec.maxDecimals > 64) return std::nullopt;
    return spec;
}

std::optional<Spec> parseFormat(std::string_view format) {
    if (format.empty()) return Spec{};
    // The cast matters because std::toupper is undefined for negative char values.
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(format[0])));
    if (letter == 'N' || letter == 'F' || letter == 'D') {
        const auto precision = parsePrecision(format.substr(1));
        // A missing precision passes this test and gets its default below; "F100" and "N2x" come
        // back as -1 and make the whole format unknown.
        if (precision && *precision < 0) return std::nullopt;
        Spec spec;
        if (letter == 'D') {
            spec.kind = Kind::Whole;
            // At least one digit is required even for "D0", since render empties a zero integer
            // part and relies on this width to put the "0" back.
            spec.minIntegerDigits = std::max(precision.value_or(1), 1);
        } else {
            spec.kind = letter == 'N' ? Kind::Grouped : Kind::Fixed;
            spec.grouping = letter == 'N';
            spec.minDecimals = spec.maxDecimals = precision.value_or(2);
        }
        return spec;
    }
    return parseCustom(format);
}

// Commas are placed by the number of digits still to come, so 1234567 gets one with 6 left and one
// with 3 left: "1,234,567".
std::string grouped(const std::string& digits) {
    std::string out;
    out.reserve(digits.size() + digits.size() / 3);
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
        out.push_back(digits[i]);
    }
    return out;
}

// Shortest digits: plain between 1e-5 and 1e15, otherwise "1.5E+20" / "1E-05".
std::string shortestText(const DecimalDigits& d) {
    if (d.isZero()) return "0";
    const std::string sign = d.negative() ? "-" : "";
    // pointPosition counts for the form 0.d1d2..., the exponent for d1.d2..., hence the 1: 1500 is
    // 0.15 x 10^4 and has exponent 3.
    const int exponent = d.pointPosition() - 1;
    const std::string& digits = d.significantDigits();
    if (exponent > -5 && exponent < 15) {
        std::string out = sign + d.integerDigits();
        if (d.fractionLength() > 0) {
            out.push_back('.');
            for (int i = 0; i < d.fractionLength(); ++i) out.push_back(d.fractionDigit(i));
        }
        return out;
    }
    std::string out = sign + digits.substr(0, 1);
    if (digits.size() > 1) out += "." + digits.substr(1);
    const int magnitude = std::abs(exponent);
    out += exponent < 0 ? "E-" : "E+";
    if (magnitude < 10) out.push_back('0');
    out += std::to_string(magnitude);
    return out;
}

// Takes the digits by value because rounding changes them. Rounding has to come first: it can
// carry into the integer part and can turn the value into zero, and both the padding and the sign
// depend on that.
std::string render(DecimalDigits d, const Spec& spec) {
    if (spec.kind == Kind::Shortest) return shortestText(d);
    d.roundToDecimals(spec.kind == Kind::Whole ? 0 : spec.maxDecimals);
    std::string whole = d.integerDigits();
    // The padding below now decides whether a zero shows: 0.5 gives ".5" with "#.##" and "0.5"
    // with "0.##".
    if (whole == "0" && (spec.kind == Kind::Custom || spec.kind == Kind::Whole)) whole.clear();
    if (static_cast<int>(whole.size()) < spec.minIntegerDigits) {
        whole.insert(0, spec.minIntegerDigits - whole.size(), '0');
    }
    // Tested on the rounded digits, so -0.001 with "F2" gives "0.00" without a sign.
    std::string out = d.negative() && !d.isZero() ? "-" : "";
    // Grouping follows the padding, so padded zeros are grouped as well: 5 with "0,000" gives
    // "0,005".
    out += spec.grouping ? grouped(whole) : whole;
    if (spec.kind == Kind::Whole) return out;
    // Shows the significant decimals within the limits of the format: with "0.0##", 2 gives "2.0"
    // and 1.25 gives "1.25".
    const int decimals = std::clamp(d.fractionLength(), spec.minDecimals, spec.maxDecimals);
    if (decimals > 0) {
        out.push_back('.');
        for (int i = 0; i < decimals; ++i) out.push_back(d.fractionDigit(i));
    }
    return out;
}

std::optional<Spec> specOrWarn(std::string_view format) {
    auto spec = parseFormat(format);
    if (!spec) Log::warning("[NumberFormat] Unsupported number format \"" + std::string(format) + "\".");
    return spec;
}

template <typename T>
std::string formatFloating(T value, std::string_view format) {
    // These must return before the digits are built, which needs a finite value. The format is not
    // parsed on this path, so an unknown one is not logged here.
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    DecimalDigits d;
    if constexpr (std::is_same_v<T, float>) {
        d = DecimalDigits::fromFloat(value);
    } else {
        d = DecimalDigits::fromDouble(value);
    }
    const auto spec = specOrWarn(format);
    return render(d, spec.value_or(Spec{}));
}

}  // namespace

std::string formatNumber(double value, std::string_view format) { return formatFloating(value, format); }

std::string formatNumber(float value, std::string_view format) { return formatFloating(value, format); }

std::string formatNumber(int64_t value, std::string_view format) {
    // The magnitude of INT64_MIN does not fit in int64_t; it does in uint64_t.
    const uint64_t magnitude = value < 0 ? uint64_t{0} - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    const auto spec = specOrWarn(format);
    return render(DecimalDigits::fromInteger(value < 0, magnitude), spec.value_or(Spec{}));
}

std::string formatNumber(uint64_t value, std::string_view format) {
    const auto spec = specOrWarn(format);
    return render(DecimalDigits::fromInteger(false, value), spec.value_or(Spec{}));
}

// A format on a text argument is ignored without a warning.
std::string FormatArg::toString(std::string_view format) const {
    return std::visit(
        [&](const auto& v) -> std::string {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::string>) {
                return v;
            } else {
                return formatNumber(v, format);
            }
        },
        _value);
}

// Inserted argument text is not scanned again, so braces inside an argument stay as they are.
std::string formatStringArgs(std::string_view pattern, std::span<const FormatArg> args) {
    std::string out;
    out.reserve(pattern.size());
    size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i];
        if (c == '}') {
            if (i + 1 < pattern.size() && pattern[i + 1] == '}') ++i;
            else Log::warning("[NumberFormat] Unmatched '}' in text pattern.");
            out.push_back('}');
            ++i;
            continue;
        }
        if (c != '{') {
            out.push_back(c);
            ++i;
            continue;
        }
        if (i + 1 < pattern.size() && pattern[i + 1] == '{') {
            out.push_back('{');
            i += 2;
            continue;
        }
        // The first '}' ends the slot, so a slot's format cannot contain one.
        const size_t close = pattern.find('}', i);
        if (close == std::string_view::npos) {
            Log::warning("[NumberFormat] Unclosed '{' in text pattern.");
            out.append(pattern.substr(i));
            break;
        }
        const std::string_view slot = pattern.substr(i + 1, close - i - 1);
        const size_t colon = slot.find(':');
        const std::string_view indexText = slot.substr(0, colon);
        const std::string_view format = colon == std::string_view::npos ? std::string_view{} : slot.substr(colon + 1);
        size_t index = 0;
        auto parsed = std::from_chars(indexText.data(), indexText.data() + indexText.size(), index);
        // from_chars stops at the first character that is not a digit, so the end pointer is
        // compared too: "1x" parses as 1 but is malformed. An index too large for size_t fails
        // through ec.
        const bool wellFormed = !indexText.empty() && parsed.ec == std::errc{} &&
                                parsed.ptr == indexText.data() + indexText.size();
        if (!wellFormed || index >= args.size()) {
            Log::warning("[NumberFormat] " + std::string(wellFormed ? "No argument for" : "Malformed") +
                         " slot \"{" + std::string(slot) + "}\" (" + std::to_string(args.size()) +
                         " arguments given).");
            out.append(pattern.substr(i, close - i + 1));
        } else {
            out += args[index].toString(format);
        }
        i = close + 1;
    }
    return out;
}

}  // namespace engine
