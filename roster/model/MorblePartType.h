#pragma once
// The roster's six body parts. Not the mixer's part enumeration (other names, other order);
// nothing converts between the two.
#include <cstdint>
#include <string_view>

namespace Drevikon::Vozerud::Model {

enum class MorblePartType : int32_t {
    Eyes = 0,
    Ears = 1,
    Mouth = 2,
    Horn = 3,
    Back = 4,
    Tail = 5,
};

inline constexpr int MorblePartTypeCount = 6;

std::string ToString(MorblePartType type);
// Empty or unknown text gives Eyes; names match ignoring case.
MorblePartType ParseMorblePartType(std::string_view text);

}  // namespace Drevikon::Vozerud::Model
