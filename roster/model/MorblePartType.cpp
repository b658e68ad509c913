/*
 * Turns part types into their names and back through one table indexed by the enum's value.
 */
#include "roster/model/MorblePartType.h"

#include "roster/model/EnumNames.h"

namespace Drevikon::Vozerud::Model {

namespace {
// The order must follow the enum's values: Horn is 3, so it stands at index 3.
constexpr std::array<std::string_view, MorblePartTypeCount> Names = {"Eyes", "Ears", "Mouth", "Horn", "Back", "Tail"};
}

std::string ToString(MorblePartType type) { return detail::nameOf(Names, static_cast<int32_t>(type)); }

MorblePartType ParseMorblePartType(std::string_view text) {
    return static_cast<MorblePartType>(detail::indexOf(Names, text));
}

}  // namespace Drevikon::Vozerud::Model
