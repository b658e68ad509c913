// A release build: no developer tool is bound, and their options are unknown.
#include "app/game/DevTools.h"

namespace Pellucine::DevTools {

void Bind(const GameOptions&) {}

Option ParseOption(std::string_view, const char*, GameOptions&, bool& usedValue) {
    usedValue = false;
    return Option::NotOurs;
}

std::string_view Usage() { return {}; }

}  // namespace Pellucine::DevTools
