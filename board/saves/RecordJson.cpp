/*
 * Parses saved text, checks that it belongs to the expected record, and reads and writes lists of
 * strings. ParseRecord builds on ParseObject, and both log before returning nothing, so callers
 * just pass the empty result on.
 */
#include "board/saves/RecordJson.h"

#include <algorithm>

#include "engine/log/Log.h"

namespace Blendora::Game::Saves {

using Core::FieldElements::SavedJson;

std::optional<RecordJson::Json> RecordJson::ParseObject(std::string_view text, std::string_view recordName) {
    auto json = SavedJson::Parse(text);
    if (!json || !json->is_object()) {
        engine::Log::error("[" + std::string(recordName) + "] The saved record is not a readable JSON object.");
        return std::nullopt;
    }
    return json;
}

std::optional<RecordJson::Json> RecordJson::ParseRecord(std::string_view text, std::string_view recordName,
                                                       std::initializer_list<std::string_view> keys) {
    auto json = ParseObject(text, recordName);
    if (!json) return std::nullopt;
    // Counts the keys that belong to this record and notes whether there is an unknown one; the
    // values are not looked at here.
    std::size_t own = 0;
    bool foreign = false;
    for (const auto& item : json->items()) {
        const bool mine = std::find(keys.begin(), keys.end(), std::string_view(item.key())) != keys.end();
        own += mine ? 1 : 0;
        foreign = foreign || !mine;
    }
    // For keys "s" and "e": {"s":10} has own = 1 and no foreign key and passes, {"s":10,"w":7} has
    // own = 1 with a foreign key and is refused, and {} is refused for own = 0.
    if (own == 0 || (foreign && own < keys.size())) {
        engine::Log::error("[" + std::string(recordName) + "] The saved record is not a " + std::string(recordName) +
                           ": its keys belong to another record.");
        return std::nullopt;
    }
    return json;
}

void RecordJson::LogUnreadable(std::string_view recordName, std::string_view member) {
    engine::Log::error("[" + std::string(recordName) + "] The saved record cannot be read: \"" + std::string(member) +
                       "\" has the wrong kind of value.");
}

RecordJson::Json RecordJson::TextList(const std::optional<std::vector<std::string>>& list) {
    if (!list) return nullptr;
    Json array = Json::array();
    for (const auto& text : *list) array.push_back(text);
    return array;
}

bool RecordJson::ReadTextList(const Json& object, const char* key, std::optional<std::vector<std::string>>& target) {
    const Json* value = SavedJson::Find(object, key);
    if (!value) return true;
    if (!value->is_array()) return false;
    // Entries are gathered in a local list, so a wrong entry found halfway leaves the target as it
    // was.
    std::vector<std::string> items;
    for (const auto& entry : *value) {
        if (entry.is_null()) continue;
        if (!entry.is_string()) return false;
        items.push_back(entry.get<std::string>());
    }
    target = std::move(items);
    return true;
}

}  // namespace Blendora::Game::Saves
