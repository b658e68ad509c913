#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Drevikon::UI {

// The five screens of the main scene, in tab order.
enum class NavigationTabType : std::int32_t { Board = 0, Mall3D = 1, Vozerud = 2, Orders = 3, Shop = 4 };

// The enumerator's name; the number for a value outside the five.
std::string NavigationTabTypeName(NavigationTabType tab);
// The tab with that name in any letter case; nothing for text that names no tab.
std::optional<NavigationTabType> ParseNavigationTabType(std::string_view text);

}  // namespace Drevikon::UI
