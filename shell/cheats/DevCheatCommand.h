#pragma once
// One developer command text, "name" or "name:argument", read as the bridge runs it: the name
// trimmed and lower-cased, the argument as a 32-bit number (0 when there is none or it is not
// one; blanks around it are allowed) and as the text exactly as given.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Drevikon::DebugSystem {

struct DevCheatCommand {
    std::string name;
    std::int32_t number = 0;
    std::optional<std::string> text;  // none without a second piece

    // None for an empty command.
    static std::optional<DevCheatCommand> Parse(std::string_view command);
};

}  // namespace Drevikon::DebugSystem
