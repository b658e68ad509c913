#pragma once
// One line of an order: an element kind and how many of it the board must hold.
#include "core/config/elements/ElementConfig.h"

namespace Drevikon::Orders {

struct CustomerOrderItemRequirement {
    CustomerOrderItemRequirement(Blendora::Core::Configs::Elements::ElementConfigPtr element, int count)
        : RequiredElement(std::move(element)), RequiredCount(count) {}

    Blendora::Core::Configs::Elements::ElementConfigPtr RequiredElement;
    int RequiredCount = 1;
    // Matching board elements at the last recount; not capped.
    int CurrentCount = 0;

    bool IsFulfilled() const { return CurrentCount >= RequiredCount; }
};

}  // namespace Drevikon::Orders
