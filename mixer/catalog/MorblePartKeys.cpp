/*
 * Composes lookup keys from numbers, a class name and enum names. The texts must match the
 * catalogue's names character for character, so padding and separators are part of the format.
 */
#include "mixer/catalog/MorblePartKeys.h"

namespace Halvane::MorbleMixer3D {

namespace {
// At least two digits; the magnitude is taken in 64 bits so INT_MIN prints correctly.
std::string TwoDigits(int32_t value) {
    const int64_t wide = value;
    const std::string digits = std::to_string(wide < 0 ? -wide : wide);
    std::string out;
    if (wide < 0) out.push_back('-');
    if (digits.size() < 2) out.push_back('0');
    out.append(digits);
    return out;
}
}  // namespace

std::string MorblePartKeys::PartKey(int32_t skin, std::string_view className, int32_t variant, int32_t level,
                                    MorblePartType type) {
    std::string key = "S";
    key.append(TwoDigits(skin)).append("_").append(className).append(TwoDigits(variant));
    // The level is not padded: level 1 gives "_L1" and level 10 gives "_L10".
    key.append("_L").append(std::to_string(level)).append("_").append(ToString(type));
    return key;
}

std::string MorblePartKeys::AddonKey(std::string_view className, MorbleRigType rig, int32_t variant, int32_t skin,
                                     int32_t level) {
    std::string key(className);
    // Eye_Accessory_L gives "Eye" here and its full name after the slash. A rig value outside the
    // enumeration throws in the conversion.
    key.append("-").append(ToString(MorbleRigTypeExtensions::ToMorblePartType(rig)));
    key.append("-").append(TwoDigits(variant)).append("-S").append(TwoDigits(skin));
    key.append("-LV").append(std::to_string(level)).append("/").append(ToString(rig));
    return key;
}

}  // namespace Halvane::MorbleMixer3D
