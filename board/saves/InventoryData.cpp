/*
 * Converts the inventory's size and elements to and from one JSON object. Text is parsed and
 * checked by RecordJson, and FromJson then fills a new object, which is returned only if both
 * members could be read.
 */
#include "board/saves/InventoryData.h"

namespace Blendora::Game::Factories::Inventory {

using Core::FieldElements::FieldElementData;
using Core::FieldElements::SavedJson;
using Saves::RecordJson;

const std::vector<FieldElementData>& InventoryData::InventoryElements() const {
    // An absent list and an empty one look the same through this getter; HasInventoryElements
    // tells them apart.
    static const std::vector<FieldElementData> none;
    return _inventoryElements ? *_inventoryElements : none;
}

RecordJson::Json InventoryData::ToJson() const {
    RecordJson::Json json = RecordJson::Json::object();
    json["s"] = _inventorySize;
    json["e"] = RecordJson::List(_inventoryElements);
    return json;
}

std::string InventoryData::ToJsonText() const { return SavedJson::Dump(ToJson()); }

std::optional<InventoryData> InventoryData::FromJson(const RecordJson::Json& json) {
    InventoryData data;
    // Holds the first member that failed; the else-if chain stops there, so one error is logged
    // for each failed read.
    const char* bad = nullptr;
    if (!json.is_object()) bad = "(record)";
    else if (!SavedJson::Read(json, "s", data._inventorySize)) bad = "s";
    else if (!RecordJson::ReadList(json, "e", data._inventoryElements)) bad = "e";
    if (bad) {
        RecordJson::LogUnreadable("InventoryData", bad);
        return std::nullopt;
    }
    return data;
}

std::optional<InventoryData> InventoryData::FromJsonText(std::string_view text) {
    auto json = RecordJson::ParseObject(text, "InventoryData");
    if (!json) return std::nullopt;
    return FromJson(*json);
}

std::optional<InventoryData> InventoryData::FromFileText(std::string_view text) {
    // A board text with "w", "h", "e" and "u" matches only "e" of these two keys and has unknown
    // ones, so it is refused.
    auto json = RecordJson::ParseRecord(text, "InventoryData", {"s", "e"});
    if (!json) return std::nullopt;
    return FromJson(*json);
}

}  // namespace Blendora::Game::Factories::Inventory
