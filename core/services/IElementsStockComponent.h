#pragma once
// The reward-stock widget.
#include "core/config/elements/ElementConfig.h"

namespace Blendora::Core::ElementsStock {

class IElementsStockComponent {
public:
    virtual ~IElementsStockComponent() = default;
    // Shows the kind at the head of the stock; null shows none.
    virtual void SetupElement(const Configs::Elements::ElementConfigPtr& elementConfig) = 0;
    virtual void PopElement() = 0;
};

}  // namespace Blendora::Core::ElementsStock
