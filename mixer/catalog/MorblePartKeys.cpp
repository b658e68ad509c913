#include "mixer/catalog/MorblePartKeys.h"

namespace Halvane::MorbleMixer3D {

namespace {
// At least two digits; the magnitude is taken in 64 bits so INT_MIN prints correctly.
std::string TwoDigits(int32_t value) {
    const int64_t wide = value;
    const std::string digits = std::to_string(wide < 0 ? -wide : wide);
    return (wide < 0 ? "-" : "") + (digits.size() < 2 ? "0" + digits : digits);
}
}  // namespace

std::string MorblePartKeys::PartKey(int32_t skin, std::string_view className, int32_t variant, int32_t level,
                                    MorblePartType type) {
    std::string key = "S" + TwoDigits(skin) + "_";
    key += className;
    key += TwoDigits(variant) + "_L" + std::to_string(level) + "_";
    key += ToString(type);
    return key;
}

std::string MorblePartKeys::AddonKey(std::string_view className, MorbleRigType rig, int32_t variant, int32_t skin,
                                     int32_t level) {
    std::string key(className);
    key += "-";
    key += ToString(MorbleRigTypeExtensions::ToMorblePartType(rig));
    key += "-" + TwoDigits(variant) + "-S" + TwoDigits(skin) + "-LV" + std::to_string(level) + "/";
    key += ToString(rig);
    return key;
}

}  // namespace Halvane::MorbleMixer3D
