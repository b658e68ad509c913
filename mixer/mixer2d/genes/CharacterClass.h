#pragma once
// The classes of a 2D Morble and the 2D part types, with their lower-case names (the names
// are the texts of the genes resource and of the combo).
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace Halvane::MorbleMixer {

enum class CharacterClass { beast = 0, bug, bird, plant, aquatic, reptile, mech, dawn, dusk, none };
enum class MorblePartType { eyes = 0, mouth, ears, horn, back, tail };

const std::string& nameOf(CharacterClass value);
const std::string& nameOf(MorblePartType value);
// The value of that exact lower-case name; nothing for any other text.
std::optional<CharacterClass> characterClassFromName(std::string_view name);
std::optional<MorblePartType> partTypeFromName(std::string_view name);

}  // namespace Halvane::MorbleMixer
