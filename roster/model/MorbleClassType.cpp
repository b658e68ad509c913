/*
 * Turns class values into names and back through a single table.
 */
#include "roster/model/MorbleClassType.h"

#include "roster/model/EnumNames.h"

namespace Drevikon::Vozerud::Model {

namespace {
// The enumeration value is the index, so the order must follow the enumeration: Mech is 6 and
// stands at index 6.
constexpr std::array<std::string_view, MorbleClassTypeCount> Names = {"Beast", "Plant", "Bug",  "Aquatic", "Bird",
                                                                       "Reptile", "Mech", "Dawn", "Dusk"};
}

std::string ToString(MorbleClassType type) { return detail::nameOf(Names, static_cast<int32_t>(type)); }

MorbleClassType ParseMorbleClassType(std::string_view text) {
    return static_cast<MorbleClassType>(detail::indexOf(Names, text));
}

}  // namespace Drevikon::Vozerud::Model
