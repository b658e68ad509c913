/*
 * Converts the stocked ids to and from their one-key JSON record. Reading parses the text through
 * RecordJson and then fills a new object in FromJson; writing goes through ToJson and
 * SavedJson::Dump. A failure at any reading step gives no record, not a partly filled one.
 */
#include "board/saves/ElementsStockData.h"

namespace Blendora::Game::ElementsStock {

using Core::FieldElements::SavedJson;
using Saves::RecordJson;

const std::vector<std::string>& ElementsStockData::Elements() const {
    // A static empty list gives the returned reference something lasting to point to when no list
    // is stored.
    static const std::vector<std::string> none;
    return _elements ? *_elements : none;
}

void ElementsStockData::SetElements(std::vector<std::string> ids) {
    if (ids.empty())
        _elements.reset();
    else
        _elements = std::move(ids);
}

RecordJson::Json ElementsStockData::ToJson() const {
    RecordJson::Json json = RecordJson::Json::object();
    json["e"] = RecordJson::TextList(_elements);
    return json;
}

std::string ElementsStockData::ToJsonText() const { return SavedJson::Dump(ToJson()); }

std::optional<ElementsStockData> ElementsStockData::FromJson(const RecordJson::Json& json) {
    ElementsStockData data;
    std::optional<std::vector<std::string>> ids;
    if (!json.is_object() || !RecordJson::ReadTextList(json, "e", ids)) {
        RecordJson::LogUnreadable("ElementsStockData", json.is_object() ? "e" : "(record)");
        return std::nullopt;
    }
    // Going through SetElements keeps the no-empty-list rule: {"e":[]} is read as no list and
    // would be written back as {"e":null}.
    if (ids) data.SetElements(std::move(*ids));
    return data;
}

std::optional<ElementsStockData> ElementsStockData::FromJsonText(std::string_view text) {
    auto json = RecordJson::ParseObject(text, "ElementsStockData");
    if (!json) return std::nullopt;
    return FromJson(*json);
}

std::optional<ElementsStockData> ElementsStockData::FromFileText(std::string_view text) {
    auto json = RecordJson::ParseRecord(text, "ElementsStockData", {"e"});
    if (!json) return std::nullopt;
    return FromJson(*json);
}

}  // namespace Blendora::Game::ElementsStock
