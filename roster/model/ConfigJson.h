#pragma once
// Members of editor assets and stored records read as outside input: a member of the wrong
// kind, or a number out of range, reads as the fallback; nothing throws.
#include <cstdint>
#include <string>

#include "roster/model/JsonInt32.h"

namespace Drevikon::Configs::Json {

template <class BasicJson>
int IntOr(const BasicJson& object, const char* key, int fallback = 0) {
    const auto it = object.find(key);
    if (it == object.end()) return fallback;
    return Vozerud::Model::JsonToInt32(*it).value_or(fallback);
}

template <class BasicJson>
std::string TextOr(const BasicJson& object, const char* key, std::string fallback = {}) {
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->template get<std::string>() : fallback;
}

}  // namespace Drevikon::Configs::Json
