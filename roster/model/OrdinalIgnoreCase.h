#pragma once
// Morble ids compared ordinally ignoring letter case, as the roster compares them (collection
// index, lookups, gathers). Only ASCII letters fold: ids are API numbers and "starter-" names.
#include <cstddef>
#include <string>
#include <string_view>

#include "engine/text/AsciiCase.h"

namespace Drevikon::Vozerud::Model {

struct OrdinalIgnoreCase {
    using is_transparent = void;

    static constexpr char fold(char c) { return engine::asciiLower(c); }

    static constexpr bool equal(std::string_view a, std::string_view b) { return engine::equalsIgnoringAsciiCase(a, b); }
    static bool startsWith(std::string_view text, std::string_view prefix) {
        return text.size() >= prefix.size() && equal(text.substr(0, prefix.size()), prefix);
    }
    static bool contains(std::string_view text, std::string_view part) {
        if (part.empty()) return true;
        for (size_t i = 0; i + part.size() <= text.size(); ++i)
            if (equal(text.substr(i, part.size()), part)) return true;
        return false;
    }

    // Equality and hash for unordered containers keyed by id.
    bool operator()(std::string_view a, std::string_view b) const { return equal(a, b); }
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const {
            // FNV-1a over the folded bytes.
            size_t h = 1469598103934665603ull;
            for (char c : s) {
                h ^= static_cast<unsigned char>(fold(c));
                h *= 1099511628211ull;
            }
            return h;
        }
    };
};

}  // namespace Drevikon::Vozerud::Model
