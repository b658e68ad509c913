/*
 * Converts the list of evolution progress entries to and from a one-key JSON record. Both text
 * readers differ only in how strictly they check the parsed object, then share FromJson, which
 * returns a complete record or nothing.
 */
#include "board/saves/EvolutionsProgressData.h"

namespace Blendora::Game::Evolutions {

using Core::Evolutions::EvolutionProgressData;
using Core::FieldElements::SavedJson;
using Saves::RecordJson;

RecordJson::Json EvolutionsProgressData::ToJson() const {
    RecordJson::Json json = RecordJson::Json::object();
    RecordJson::Json list = RecordJson::Json::array();
    // The array exists before the loop, so no progress is written as {"ep":[]} and not as null.
    for (const auto& entry : _evolutionsProgress) list.push_back(entry.ToJson());
    json["ep"] = std::move(list);
    return json;
}

std::string EvolutionsProgressData::ToJsonText() const { return SavedJson::Dump(ToJson()); }

std::optional<EvolutionsProgressData> EvolutionsProgressData::FromJson(const RecordJson::Json& json) {
    EvolutionsProgressData data;
    std::optional<std::vector<EvolutionProgressData>> list;
    if (!json.is_object() || !RecordJson::ReadList(json, "ep", list)) {
        RecordJson::LogUnreadable("EvolutionsProgressData", json.is_object() ? "ep" : "(record)");
        return std::nullopt;
    }
    if (list) data._evolutionsProgress = std::move(*list);
    return data;
}

std::optional<EvolutionsProgressData> EvolutionsProgressData::FromJsonText(std::string_view text) {
    auto json = RecordJson::ParseObject(text, "EvolutionsProgressData");
    if (!json) return std::nullopt;
    return FromJson(*json);
}

std::optional<EvolutionsProgressData> EvolutionsProgressData::FromFileText(std::string_view text) {
    // With a single key the check comes down to "ep" being present: {} is refused here, while
    // FromJsonText accepts it as no progress.
    auto json = RecordJson::ParseRecord(text, "EvolutionsProgressData", {"ep"});
    if (!json) return std::nullopt;
    return FromJson(*json);
}

}  // namespace Blendora::Game::Evolutions
