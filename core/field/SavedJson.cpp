/*
 * Gives the saved records their typed reads and their text conversion. Each Read looks a key up,
 * leaves the target alone when the key is absent, and returns false when the value does not fit.
 * True therefore means that nothing was wrong, not that a value was found, which lets callers
 * chain reads and give up at the first false.
 */
#include "core/field/SavedJson.h"

#include "core/utils/JsonMembers.h"

namespace Blendora::Core::FieldElements {

namespace {

using Blendora::Core::Utils::SavedRecordMembers;

template <class Int>
bool readInteger(const SavedJson::Json& object, std::string_view key, Int& target, Utils::JsonIntegerForms forms) {
    const SavedJson::Json* value = SavedJson::Find(object, key);
    if (!value) return true;
    const auto n = Utils::JsonInteger<Int>(*value, forms);
    // The target is written only after the conversion has succeeded, so a failed read leaves it as
    // it was.
    if (n) target = *n;
    return n.has_value();
}

}  // namespace

const SavedJson::Json* SavedJson::Find(const Json& object, std::string_view key) {
    return Utils::JsonMember(object, key);
}

bool SavedJson::Read(const Json& object, std::string_view key, std::int32_t& target) {
    return readInteger(object, key, target, SavedRecordMembers.int32);
}

bool SavedJson::Read(const Json& object, std::string_view key, std::int64_t& target) {
    return readInteger(object, key, target, SavedRecordMembers.int64);
}

bool SavedJson::Read(const Json& object, std::string_view key, bool& target) {
    const Json* value = Find(object, key);
    if (!value) return true;
    // Nothing is converted: a 0, a 1 or the text "true" fails here.
    if (!value->is_boolean()) return false;
    target = value->get<bool>();
    return true;
}

bool SavedJson::Read(const Json& object, std::string_view key, std::string& target) {
    const Json* value = Find(object, key);
    if (!value) return true;
    if (!value->is_string()) return false;
    target = value->get<std::string>();
    return true;
}

bool SavedJson::Read(const Json& object, std::string_view key, std::optional<std::string>& target) {
    if (!object.is_object()) return true;
    auto it = object.find(std::string(key));
    if (it == object.end()) return true;
    // Null and absence differ for an optional text: null clears the target, absence keeps it. Find
    // reports both as nothing, hence the direct lookup in this overload.
    if (it->is_null()) {
        target.reset();
        return true;
    }
    if (!it->is_string()) return false;
    target = it->get<std::string>();
    return true;
}

std::string SavedJson::Dump(const Json& json) {
    return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::optional<SavedJson::Json> SavedJson::Parse(std::string_view text) {
    // The last argument turns exceptions off, so malformed text comes back as a discarded value,
    // tested next.
    Json json = Json::parse(text.begin(), text.end(), nullptr, false);
    if (json.is_discarded()) return std::nullopt;
    return json;
}

SavedJson::Json SavedJson::Text(const std::optional<std::string>& text) {
    if (!text) return nullptr;
    return *text;
}

}  // namespace Blendora::Core::FieldElements
