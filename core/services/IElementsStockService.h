#pragma once
// The reward stock: a first-in, first-out queue of element kinds.
#include <memory>

#include "core/config/elements/ElementConfig.h"
#include "core/services/IElementsStockData.h"

namespace Blendora::Core::Services {

class IElementsStockService {
public:
    virtual ~IElementsStockService() = default;
    virtual void CreateStock() = 0;
    virtual void SetupStock(const ElementsStock::IElementsStockData& stockData) = 0;
    // The queue becomes the record's kinds: a saved state put back twice is still that state.
    virtual void ReplaceStock(const ElementsStock::IElementsStockData& stockData) = 0;
    virtual void Add(const Configs::Elements::ElementConfigPtr& elementConfig) = 0;
    virtual bool Remove() = 0;
    virtual Configs::Elements::ElementConfigPtr GetNext() = 0;
    virtual Configs::Elements::ElementConfigPtr GetCurrent() = 0;
    // A new record of the queue, for the saver.
    virtual std::shared_ptr<ElementsStock::IElementsStockData> GetData() = 0;
};

}  // namespace Blendora::Core::Services
