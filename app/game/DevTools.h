#pragma once
// The developer tools as the composition root and the command line see them. A developer
// tools build (PELLUCINE_DEV_TOOLS) links the real ones (devtools/DevTools.cpp); a release
// build links devtools/NoDevTools.cpp, which binds nothing and knows no option.
#include <string_view>

#include "app/game/GameOptions.h"

namespace Pellucine::DevTools {

// Puts the cheats' bridge into the board scene (with the options' commands) and registers the
// test screen, in the developer sandbox session only.
void Bind(const GameOptions& options);

enum class Option { NotOurs, Taken, Malformed };
// Reads one developer option (its value is `value`, may be null); `usedValue` says whether it
// took it. Malformed: the reason is printed.
Option ParseOption(std::string_view arg, const char* value, GameOptions& options, bool& usedValue);

// The options' lines for the help text; empty without the tools.
std::string_view Usage();

}  // namespace Pellucine::DevTools
