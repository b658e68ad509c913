#include "core/helpers/NumberFormatter.h"

#include <cmath>

#include "engine/text/NumberFormat.h"

namespace Drevikon::Core {
namespace {

// The quotient rounded to one decimal by the "0.#" format itself, as the top bar rounds it:
// scaling by ten first would round the product, which differs for quotients just below a half.
std::string oneDecimal(double value, const char* unit) { return engine::formatNumber(value, "0.#") + unit; }

std::string magnitudeText(std::uint64_t amount) {
    const double a = static_cast<double>(amount);
    if (amount < 1'000) return std::to_string(amount);
    if (amount < 10'000) return oneDecimal(a / 1'000.0, "K");
    if (amount < 1'000'000) return engine::formatNumber(std::round(a / 1'000.0), "0") + "K";
    if (amount < 1'000'000'000) return oneDecimal(a / 1'000'000.0, "M");
    return oneDecimal(a / 1'000'000'000.0, "B");
}

}  // namespace

std::string NumberFormatter::FormatCompact(std::int64_t amount) {
    if (amount < 0) return "-" + magnitudeText(std::uint64_t{0} - static_cast<std::uint64_t>(amount));
    return magnitudeText(static_cast<std::uint64_t>(amount));
}

}  // namespace Drevikon::Core
