/*
 * Plain data for wandering characters: where to stand and face at a shop, what to say there, and a
 * walker's current phase.
 */
#pragma once
#include <string>

#include <glm/glm.hpp>

namespace Drevikon::Mall::Navigation {

struct MallShopDestination {
    std::string BuildingId;
    std::string ShopNameKey;
    std::string ThemeQuoteKey;
    std::string ThemeIcon;
    glm::vec3 EntrancePosition{0.0f};
    glm::vec3 FacingDirection{0.0f, 0.0f, 1.0f};
};

enum class WandererState { Idle = 0, Walking = 1, VisitingShop = 2, Resting = 3 };

}  // namespace Drevikon::Mall::Navigation
