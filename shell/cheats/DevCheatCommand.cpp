#include "shell/cheats/DevCheatCommand.h"

#include <charconv>

#include "engine/text/AsciiCase.h"
#include "engine/text/AsciiTrim.h"

namespace Drevikon::DebugSystem {

namespace {

std::string_view trimmed(std::string_view text) { return engine::trimmedAscii(text, engine::AsciiBlanks::AnyBlank); }

// A whole 32-bit number with an optional sign; 0 for anything else.
std::int32_t numberIn(std::string_view text) {
    text = trimmed(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return 0;
    return value;
}

}  // namespace

std::optional<DevCheatCommand> DevCheatCommand::Parse(std::string_view command) {
    if (command.empty()) return std::nullopt;
    DevCheatCommand parsed;
    const size_t colon = command.find(':');
    parsed.name = engine::asciiLower(trimmed(command.substr(0, colon)));
    if (colon != std::string_view::npos) {
        // Only the second piece is an argument; anything after a further ":" is not read.
        std::string_view second = command.substr(colon + 1);
        second = second.substr(0, second.find(':'));
        parsed.text = std::string(second);
        parsed.number = numberIn(second);
    }
    return parsed;
}

}  // namespace Drevikon::DebugSystem
