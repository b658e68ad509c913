/*
 * Action kinds held as single bits, so one value can carry several, with the operators that
 * combine and mask them.
 */
#pragma once
// Flags naming an action of the element info panel.
#include <cstdint>

namespace Blendora::Game::Enums {

enum class ElementActionType : std::int32_t {
    None = 0,
    Common = 1,
    SkipCharging = 2,
    SkipOpening = 4,
    Sell = 8,
    Split = 16,
    Open = 32,
    Unlock = 64,
};

constexpr ElementActionType operator|(ElementActionType a, ElementActionType b) {
    return static_cast<ElementActionType>(static_cast<std::int32_t>(a) | static_cast<std::int32_t>(b));
}
// Masks out flags: (Sell | Split) is 24, and 24 & Split gives 16, while 24 & Open gives None.
constexpr ElementActionType operator&(ElementActionType a, ElementActionType b) {
    return static_cast<ElementActionType>(static_cast<std::int32_t>(a) & static_cast<std::int32_t>(b));
}

}  // namespace Blendora::Game::Enums
