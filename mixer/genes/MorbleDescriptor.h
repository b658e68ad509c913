#pragma once
// A Morble's look, decoded from its 512-bit gene string: the colour variant, the body model
// and the six body parts. The 3D build path works on this, never on the gene text.
//
// The genes are one big-endian 512-bit number written as hex ("0x" + 128 digits). Decoding
// never fails: any text yields a descriptor (short text reads as having leading zeros, long
// text keeps its last 128 digits, and reading stops at the first non-hex character seen from
// the end). Decoding allocates only the parts list; encoding only the result text.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "mixer/genes/MorbleBodyType.h"
#include "mixer/genes/MorblePartDescriptor.h"
#include "mixer/genes/MorblePartType.h"

namespace Halvane::MorbleMixer3D {

struct MorbleDescriptor {
    // Index of a colour entry of the catalogue; decoding yields 0 to 48.
    int32_t colorVariant = 0;
    MorbleBodyType body = MorbleBodyType::Normal;
    // Decoding yields exactly six, in gene order (see GenesMorblePartTypes).
    std::vector<MorblePartDescriptor> parts;

    // The part type of each 64-bit part block of the genes, in block order.
    static constexpr std::array<MorblePartType, 6> GenesMorblePartTypes = {
        MorblePartType::Eye, MorblePartType::Mouth, MorblePartType::Ear,
        MorblePartType::Horn, MorblePartType::Back, MorblePartType::Tail};

    static MorbleDescriptor FromGenes(std::string_view genes);
    // "0x" followed by exactly 128 lower-case hex digits.
    std::string ToGenes() const;

    // Class number (body and parts alike) to class name; empty for a number without a name.
    static std::string_view GetMorbleClass(uint32_t classNumber);
    // The nine class names back to their numbers (exact comparison); anything else gives 0.
    static uint32_t ClassToNumber(std::string_view className);

    bool operator==(const MorbleDescriptor&) const = default;
};

}  // namespace Halvane::MorbleMixer3D
