#pragma once
// Shared reading and writing of the five board records: one compact JSON object, keys in
// the record's order, null written for a member without a value.
//
// A record that cannot be read (not JSON, text that is not UTF-8, a member of the wrong
// kind) reads as none, logged with the record's "[ClassName] " prefix, so the start-up
// builds a fresh record and later writes go on. Writing never fails on a name that is not
// valid UTF-8: such bytes are written as U+FFFD.
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/field/FieldElementData.h"
#include "core/field/SavedJson.h"

namespace Blendora::Game::Saves {

class RecordJson {
public:
    using Json = Core::FieldElements::SavedJson::Json;

    // The parsed object; nothing (logged as "[recordName] ...") when the text is no JSON object.
    static std::optional<Json> ParseObject(std::string_view text, std::string_view recordName);
    // ParseObject for a record read from its file, whose writer always writes every key: also
    // nothing (logged) when the object holds none of the record's keys, or lacks some of them
    // while holding keys the record does not have. Such a text is another record's (a file
    // copied over this one), and reading it leniently would replace real progress by blanks.
    static std::optional<Json> ParseRecord(std::string_view text, std::string_view recordName,
                                           std::initializer_list<std::string_view> keys);
    static void LogUnreadable(std::string_view recordName, std::string_view member);

    // A list written as null when absent.
    template <class T>
    static Json List(const std::optional<std::vector<T>>& list) {
        if (!list) return nullptr;
        Json array = Json::array();
        for (const auto& item : *list) array.push_back(item.ToJson());
        return array;
    }
    static Json TextList(const std::optional<std::vector<std::string>>& list);

    // Reads a list member: absent or null leaves it absent; a null entry is skipped.
    // False when the member or an entry has the wrong kind.
    template <class T>
    static bool ReadList(const Json& object, const char* key, std::optional<std::vector<T>>& target) {
        const Json* value = Core::FieldElements::SavedJson::Find(object, key);
        if (!value) return true;
        if (!value->is_array()) return false;
        std::vector<T> items;
        for (const auto& entry : *value) {
            if (entry.is_null()) continue;
            auto item = T::FromJson(entry);
            if (!item) return false;
            items.push_back(std::move(*item));
        }
        target = std::move(items);
        return true;
    }
    static bool ReadTextList(const Json& object, const char* key, std::optional<std::vector<std::string>>& target);
};

}  // namespace Blendora::Game::Saves
