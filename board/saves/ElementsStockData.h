#pragma once
// The saved reward stock, "stock.dat": {"e":["<kind id>", …]}, head of the queue first;
// {"e":null} for an empty stock.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/saves/RecordJson.h"
#include "core/helpers/SavableAttribute.h"
#include "core/services/IElementsStockData.h"
#include "core/services/ISavable.h"

namespace Blendora::Game::ElementsStock {

class ElementsStockData final : public Core::ElementsStock::IElementsStockData, public Core::Saves::ISavable {
public:
    static constexpr Core::Saves::SavableAttribute Savable{"stock", "dat"};

    const std::vector<std::string>& Elements() const override;
    // An empty list is stored as no list, so an empty stock is written as null.
    void SetElements(std::vector<std::string> ids) override;

    Saves::RecordJson::Json ToJson() const;
    std::string ToJsonText() const;
    static std::optional<ElementsStockData> FromJson(const Saves::RecordJson::Json& json);
    static std::optional<ElementsStockData> FromJsonText(std::string_view text);
    // The record as read from its file: FromJsonText, but none (logged) for the JSON of another
    // record (RecordJson::ParseRecord).
    static std::optional<ElementsStockData> FromFileText(std::string_view text);

private:
    // Saved:
    std::optional<std::vector<std::string>> _elements;  // "e"
};

}  // namespace Blendora::Game::ElementsStock
