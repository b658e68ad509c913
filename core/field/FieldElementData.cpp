/*
 * Writes an element's four optional blocks as one JSON object and reads them back. The two
 * templates handle presence and absence, while each block type converts its own content.
 */
#include "core/field/FieldElementData.h"

namespace Blendora::Core::FieldElements {

namespace {

template <class T>
SavedJson::Json blockJson(const std::optional<T>& block) {
    if (!block) return nullptr;
    return block->ToJson();
}

// Absent or null keeps the block absent; a value that is not the block's form fails.
template <class T>
bool readBlock(const SavedJson::Json& json, const char* key, std::optional<T>& block) {
    const SavedJson::Json* value = SavedJson::Find(json, key);
    if (!value) return true;
    block = T::FromJson(*value);
    // Absence has already returned above, so an empty result here can only mean that the value was
    // malformed.
    return block.has_value();
}

}  // namespace

SavedJson::Json FieldElementData::ToJson() const {
    SavedJson::Json json = SavedJson::Json::object();
    // The saved form fixes the order of the four keys, so keep these assignments in sequence.
    json["cp"] = blockJson(ConfigParameters);
    json["ip"] = blockJson(InfoParameters);
    json["gp"] = blockJson(GeneratorParameters);
    json["go"] = blockJson(GeneratorOpenParameters);
    return json;
}

std::optional<FieldElementData> FieldElementData::FromJson(const SavedJson::Json& json) {
    if (!json.is_object()) return std::nullopt;
    FieldElementData data;
    // Reading stops at the first malformed block, and the partly filled data is discarded.
    if (!readBlock(json, "cp", data.ConfigParameters) || !readBlock(json, "ip", data.InfoParameters) ||
        !readBlock(json, "gp", data.GeneratorParameters) || !readBlock(json, "go", data.GeneratorOpenParameters))
        return std::nullopt;
    return data;
}

}  // namespace Blendora::Core::FieldElements
