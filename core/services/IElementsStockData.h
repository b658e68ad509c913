#pragma once
// The saved reward stock: the ids of the queued element kinds, head first.
#include <string>
#include <vector>

namespace Blendora::Core::ElementsStock {

class IElementsStockData {
public:
    virtual ~IElementsStockData() = default;
    // Empty when the stock holds nothing.
    virtual const std::vector<std::string>& Elements() const = 0;
    virtual void SetElements(std::vector<std::string> ids) = 0;
};

}  // namespace Blendora::Core::ElementsStock
