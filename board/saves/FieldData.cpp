/*
 * Converts the board's size, elements and unlocked cells to and from one JSON object. Reading goes
 * from text to a checked object to FromJson, which stops at the first bad member and returns
 * nothing.
 */
#include "board/saves/FieldData.h"

namespace Blendora::Game::Field {

using Core::FieldElements::GridPoint;
using Core::FieldElements::SavedJson;
using Saves::RecordJson;

RecordJson::Json FieldData::ToJson() const {
    RecordJson::Json json = RecordJson::Json::object();
    json["w"] = FieldWidth;
    json["h"] = FieldHeight;
    // List writes null for an absent list and [] for an empty one; for "u" the two mean different
    // things when read back.
    json["e"] = RecordJson::List(SavedElementsData);
    json["u"] = RecordJson::List(UnlockedCells);
    return json;
}

std::string FieldData::ToJsonText() const { return SavedJson::Dump(ToJson()); }

std::optional<FieldData> FieldData::FromJson(const RecordJson::Json& json) {
    FieldData data;
    const char* bad = nullptr;
    if (!json.is_object()) bad = "(record)";
    else if (!SavedJson::Read(json, "w", data.FieldWidth)) bad = "w";
    else if (!SavedJson::Read(json, "h", data.FieldHeight)) bad = "h";
    else if (!RecordJson::ReadList(json, "e", data.SavedElementsData)) bad = "e";
    else if (!RecordJson::ReadList(json, "u", data.UnlockedCells)) bad = "u";
    if (bad) {
        RecordJson::LogUnreadable("FieldData", bad);
        return std::nullopt;
    }
    return data;
}

std::optional<FieldData> FieldData::FromJsonText(std::string_view text) {
    auto json = RecordJson::ParseObject(text, "FieldData");
    if (!json) return std::nullopt;
    return FromJson(*json);
}

std::optional<FieldData> FieldData::FromFileText(std::string_view text) {
    // An inventory text such as {"s":10,"e":[]} matches one of these four keys and brings the
    // unknown "s", so it is refused.
    auto json = RecordJson::ParseRecord(text, "FieldData", {"w", "h", "e", "u"});
    if (!json) return std::nullopt;
    return FromJson(*json);
}

}  // namespace Blendora::Game::Field
