/*
 * Converts the player profile to and from one flat JSON object with short keys. ToJson and
 * FromJson have to use the same key for the same field, since the key is the only link between
 * them. Both text readers end in FromJson, which returns a full profile or nothing.
 */
#include "board/saves/UserData.h"

namespace Blendora::Game::User {

using Core::FieldElements::SavedJson;
using Saves::RecordJson;

RecordJson::Json UserData::ToJson() const {
    RecordJson::Json json = RecordJson::Json::object();
    json["n"] = SavedJson::Text(_name);
    json["e"] = _energy;
    json["s"] = _softCurrency;
    json["h"] = _hardCurrency;
    json["sp"] = _splitters;
    json["l"] = _level;
    json["ex"] = _experience;
    json["er"] = _energyRestoringStartTime;
    json["t"] = _tarnelToken;
    return json;
}

std::string UserData::ToJsonText() const { return SavedJson::Dump(ToJson()); }

std::optional<UserData> UserData::FromJson(const RecordJson::Json& json) {
    // The new object's defaults, zeros and no name, stand for the keys that the text lacks.
    UserData data;
    const char* bad = nullptr;
    if (!json.is_object()) bad = "(record)";
    else if (!SavedJson::Read(json, "n", data._name)) bad = "n";
    else if (!SavedJson::Read(json, "e", data._energy)) bad = "e";
    else if (!SavedJson::Read(json, "s", data._softCurrency)) bad = "s";
    else if (!SavedJson::Read(json, "h", data._hardCurrency)) bad = "h";
    else if (!SavedJson::Read(json, "sp", data._splitters)) bad = "sp";
    else if (!SavedJson::Read(json, "l", data._level)) bad = "l";
    else if (!SavedJson::Read(json, "ex", data._experience)) bad = "ex";
    else if (!SavedJson::Read(json, "er", data._energyRestoringStartTime)) bad = "er";
    else if (!SavedJson::Read(json, "t", data._tarnelToken)) bad = "t";
    // Values read before the failing member are thrown away with the local object, so a damaged
    // profile is never half restored.
    if (bad) {
        RecordJson::LogUnreadable("UserData", bad);
        return std::nullopt;
    }
    return data;
}

std::optional<UserData> UserData::FromJsonText(std::string_view text) {
    auto json = RecordJson::ParseObject(text, "UserData");
    if (!json) return std::nullopt;
    return FromJson(*json);
}

std::optional<UserData> UserData::FromFileText(std::string_view text) {
    // "t" is not listed and so counts as a foreign key. A text with the eight listed keys passes
    // with or without it, but one that has "t" and only seven of them is refused.
    auto json = RecordJson::ParseRecord(text, "UserData", {"n", "e", "s", "h", "sp", "l", "ex", "er"});
    if (!json) return std::nullopt;
    return FromJson(*json);
}

}  // namespace Blendora::Game::User
