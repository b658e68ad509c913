#pragma once
// Strict, lenient-where-it-is-safe reading of the saved records' JSON members, by the rules of
// core/utils/JsonMembers.h with SavedRecordMembers: a key that is absent or null leaves the
// target at its value; a key of the wrong kind (a text where a number belongs, a number outside
// the target's range, a fraction) makes the read fail, so a damaged record reads as none
// instead of as wrong numbers.
// Writing goes through Dump, which never throws on text that is not valid UTF-8.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace Blendora::Core::FieldElements {

class SavedJson {
public:
    using Json = nlohmann::ordered_json;

    static bool Read(const Json& object, std::string_view key, std::int32_t& target);
    static bool Read(const Json& object, std::string_view key, std::int64_t& target);
    static bool Read(const Json& object, std::string_view key, bool& target);
    static bool Read(const Json& object, std::string_view key, std::string& target);
    static bool Read(const Json& object, std::string_view key, std::optional<std::string>& target);

    // The member under key, or nothing when it is absent or null.
    static const Json* Find(const Json& object, std::string_view key);

    // Compact text, no white space; invalid UTF-8 in texts is written as U+FFFD.
    static std::string Dump(const Json& json);
    // Nothing when the text is not JSON.
    static std::optional<Json> Parse(std::string_view text);

    // A text member's JSON value: null for nothing.
    static Json Text(const std::optional<std::string>& text);
};

}  // namespace Blendora::Core::FieldElements
