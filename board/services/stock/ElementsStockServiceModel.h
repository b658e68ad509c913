#pragma once
// The reward stock: element kinds earned (level-up prizes, mall rewards) and not yet placed
// on the board, first in, first out. A kind may be queued several times. Saved as the stock
// record through the stock service.
#include <deque>

#include "core/config/elements/ElementConfig.h"

namespace Blendora::Game::Services {

class ElementsStockServiceModel {
public:
    // Saved (as ids, head first):
    std::deque<Core::Configs::Elements::ElementConfigPtr> Elements;
};

}  // namespace Blendora::Game::Services
