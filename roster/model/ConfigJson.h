#pragma once
// Members of editor assets and stored records read as outside input: a member of the wrong
// kind, or a number out of range, reads as the fallback; nothing throws.
#include <cstdint>
#include <string>

#include "core/utils/JsonMembers.h"
#include "roster/model/JsonInt32.h"

namespace Drevikon::Configs::Json {

template <class BasicJson>
int IntOr(const BasicJson& object, const char* key, int fallback = 0) {
    const BasicJson* v = Blendora::Core::Utils::JsonMember(object, key);
    return v ? Vozerud::Model::JsonToInt32(*v).value_or(fallback) : fallback;
}

template <class BasicJson>
std::string TextOr(const BasicJson& object, const char* key, std::string fallback = {}) {
    const BasicJson* v = Blendora::Core::Utils::JsonMember(object, key);
    return v && v->is_string() ? v->template get<std::string>() : fallback;
}

}  // namespace Drevikon::Configs::Json
