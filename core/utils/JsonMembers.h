#pragma once
// Reading the members of JSON records that come from outside (saved files, snapshots, replies):
// the rules are stated here once, and a record that reads differently names its option.
//
// - A member that is absent, or null, has no value: the target keeps what it held.
// - A member of the wrong kind is a failure, never a guess: a record with a damaged member reads
//   as none (or as its fallback), not as wrong numbers. A record that rebuilds what it reads
//   (stored loadouts, customers) names the option that such a member reads as absent instead.
// - An integer is a JSON integer within the target's range. Two more forms are each a named
//   option of the record: a float without a fraction (42.0), and a decimal text ("42", as
//   replies and shared-inventory objects carry counts).
// - A text is a JSON text; the creature API's replies name the option that any plain value
//   reads as its text (a number as its JSON digits, true as "True", null as the empty text).
//
//   JsonRecordReader r(object, "board.", why, SnapshotMembers);
//   r.int32("level", element.level);
//   if (!r.ok()) log(why);  // "board.level is not a 32-bit integer"
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

namespace Blendora::Core::Utils {

// The forms a record accepts where an integer belongs, besides a JSON integer.
struct JsonIntegerForms {
    bool wholeFloats = false;  // 42.0 reads as 42
    bool decimalText = false;  // "42" reads as 42 (the whole text, as std::stoll reads it)
};

inline constexpr JsonIntegerForms IntegersOnly{};
inline constexpr JsonIntegerForms IntegersOrWholeFloats{true, false};
inline constexpr JsonIntegerForms IntegersFloatsOrTexts{true, true};

// The value as an Int: nothing when it is of another kind, or out of Int's range.
template <class Int, class BasicJson>
std::optional<Int> JsonInteger(const BasicJson& v, JsonIntegerForms forms = IntegersOnly) {
    static_assert(std::is_signed_v<Int> && sizeof(Int) <= sizeof(std::int64_t));
    constexpr auto lo = std::numeric_limits<Int>::min();
    constexpr auto hi = std::numeric_limits<Int>::max();
    if (v.is_number_unsigned()) {
        const auto u = v.template get<std::uint64_t>();
        if (u <= static_cast<std::uint64_t>(hi)) return static_cast<Int>(u);
    } else if (v.is_number_integer()) {
        const auto i = v.template get<std::int64_t>();
        if (i >= lo && i <= hi) return static_cast<Int>(i);
    } else if (v.is_number_float()) {
        const double d = v.template get<double>();
        // -lo as a double is exactly 2^(bits-1), one past the top; every whole double below it converts exactly.
        if (forms.wholeFloats && std::isfinite(d) && d == std::floor(d) && d >= static_cast<double>(lo) &&
            d < -static_cast<double>(lo))
            return static_cast<Int>(d);
    } else if (v.is_string() && forms.decimalText) {
        const auto& s = v.template get_ref<const std::string&>();
        // Room for the digits, a sign and a blank; a longer text is no number of this width.
        if (s.empty() || s.size() > static_cast<size_t>(std::numeric_limits<Int>::digits10 + 3)) return std::nullopt;
        size_t used = 0;
        try {
            const long long n = std::stoll(s, &used, 10);
            if (used == s.size() && n >= lo && n <= hi) return static_cast<Int>(n);
        } catch (const std::exception&) {
        }
    }
    return std::nullopt;
}

// The forms a record accepts where a text belongs.
enum class JsonTextForms {
    TextsOnly,
    PlainValues,  // a number as its JSON digits, true/false as "True"/"False", null as the empty text
};

// The value as a text; nothing when it is of another kind.
template <class BasicJson>
std::optional<std::string> JsonText(const BasicJson& v, JsonTextForms forms = JsonTextForms::TextsOnly) {
    if (v.is_string()) return v.template get<std::string>();
    if (forms != JsonTextForms::PlainValues) return std::nullopt;
    if (v.is_null()) return std::string();
    if (v.is_boolean()) return std::string(v.template get<bool>() ? "True" : "False");
    if (v.is_number()) return v.dump();
    return std::nullopt;
}

// What a member of the wrong kind does to its record.
enum class JsonWrongKind {
    Fails,          // the record stops, with the member's path and the reason
    ReadsAsAbsent,  // the target keeps what it held, as for a missing member
};

// The member under key; nothing when the object is no object, or the member is absent or null.
template <class BasicJson>
const BasicJson* JsonMember(const BasicJson& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    const auto it = object.find(std::string(key));
    return (it == object.end() || it->is_null()) ? nullptr : &*it;
}

// How one record reads its integer members.
struct JsonMemberRules {
    JsonIntegerForms int32 = IntegersOnly;
    JsonIntegerForms int64 = IntegersOnly;
    JsonTextForms texts = JsonTextForms::TextsOnly;
    JsonWrongKind wrongKind = JsonWrongKind::Fails;
};

// The board's record files: exactly what their writer writes.
inline constexpr JsonMemberRules SavedRecordMembers{IntegersOnly, IntegersOnly, JsonTextForms::TextsOnly,
                                                    JsonWrongKind::Fails};
// The whole-game snapshot: other devices' writers may give a whole number as a float.
inline constexpr JsonMemberRules SnapshotMembers{IntegersOrWholeFloats, IntegersOrWholeFloats, JsonTextForms::TextsOnly,
                                                 JsonWrongKind::Fails};
// The stored labour shifts: counts as the replies carry them, times as their writer writes them.
inline constexpr JsonMemberRules LaborShiftMembers{IntegersFloatsOrTexts, IntegersOnly, JsonTextForms::TextsOnly,
                                                   JsonWrongKind::Fails};
// The cloud-state replies: balances and times exactly as the server writes them; money is never
// guessed, so a damaged balance refuses the reply.
inline constexpr JsonMemberRules CloudReplyMembers{IntegersOnly, IntegersOnly, JsonTextForms::TextsOnly,
                                                   JsonWrongKind::Fails};
// A creature in the creature API's replies: numbers as replies carry them, texts in their plain
// form; a damaged member leaves the creature out.
inline constexpr JsonMemberRules CreatureReplyMembers{IntegersFloatsOrTexts, IntegersOnly, JsonTextForms::PlainValues,
                                                      JsonWrongKind::Fails};
// A stored loadout: every item is rebuilt by the rule after reading, so a damaged member only
// loses itself.
inline constexpr JsonMemberRules LoadoutMembers{IntegersFloatsOrTexts, IntegersOnly, JsonTextForms::TextsOnly,
                                                JsonWrongKind::ReadsAsAbsent};
// A customer from the backend: the call's default stands in for a damaged member.
inline constexpr JsonMemberRules CustomerMembers{IntegersOnly, IntegersOnly, JsonTextForms::TextsOnly,
                                                 JsonWrongKind::ReadsAsAbsent};

// Reads the members of one object into a record's fields; the first unreadable member stops it,
// with its path and the reason in `why` (shared by the readers of one document, so the
// nested records stop too). Either JSON tree reads the same way.
template <class BasicJson>
class BasicJsonRecordReader {
public:
    using Json = BasicJson;

    BasicJsonRecordReader(const Json& object, std::string path, std::string& why, JsonMemberRules rules)
        : _object(object), _path(std::move(path)), _why(why), _rules(rules) {}

    bool ok() const { return _why.empty(); }

    void text(const char* key, std::string& out) {
        const Json* v = memberOrNull(key);
        // Null is the empty text only where any plain value is a text.
        if (!v || (v->is_null() && _rules.texts != JsonTextForms::PlainValues)) return;
        if (auto s = JsonText(*v, _rules.texts)) out = std::move(*s);
        else wrongKind(key, "is not a text");
    }
    void int32(const char* key, std::int32_t& out) {
        if (auto n = integer<std::int32_t>(key, _rules.int32, "is not a 32-bit integer")) out = *n;
    }
    void int64(const char* key, std::int64_t& out) {
        if (auto n = integer<std::int64_t>(key, _rules.int64, "is not a 64-bit integer")) out = *n;
    }
    // Set only when the member holds a value.
    void int64(const char* key, std::optional<std::int64_t>& out) {
        if (auto n = integer<std::int64_t>(key, _rules.int64, "is not a 64-bit integer")) out = *n;
    }
    // An enumeration stored as its 32-bit number.
    template <class Enum>
    void enumeration(const char* key, Enum& out) {
        auto raw = static_cast<std::int32_t>(out);
        int32(key, raw);
        out = static_cast<Enum>(raw);
    }
    // Any finite number that a float holds.
    void real(const char* key, float& out) {
        if (const Json* v = member(key)) {
            const double d = v->is_number() ? v->template get<double>() : 0.0;
            if (v->is_number() && std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max())
                out = static_cast<float>(d);
            else wrongKind(key, "is not a finite number");
        }
    }
    void boolean(const char* key, bool& out) {
        if (const Json* v = member(key)) {
            if (v->is_boolean()) out = v->template get<bool>();
            else wrongKind(key, "is not true or false");
        }
    }
    // A list with an entry of the wrong kind is a member of the wrong kind.
    void textList(const char* key, std::vector<std::string>& out) {
        const Json* v = list(key);
        if (!v) return;
        std::vector<std::string> read;
        for (const auto& entry : *v) {
            if (!entry.is_string()) return wrongKind(key, "holds an entry that is not a text");
            read.push_back(entry.template get<std::string>());
        }
        out = std::move(read);
    }
    void intList(const char* key, std::vector<std::int32_t>& out) {
        const Json* v = list(key);
        if (!v) return;
        std::vector<std::int32_t> read;
        for (const auto& entry : *v) {
            const auto n = JsonInteger<std::int32_t>(entry, _rules.int32);
            if (!n) return wrongKind(key, "holds an entry that is not a 32-bit integer");
            read.push_back(*n);
        }
        out = std::move(read);
    }
    // The member as it is; null when absent or null, and once the reader has stopped.
    const Json* member(const char* key) const { return ok() ? JsonMember(_object, key) : nullptr; }
    // A nested record; null when missing or null, a failure when not an object.
    const Json* record(const char* key) {
        const Json* v = member(key);
        if (v && !v->is_object()) {
            wrongKind(key, "is not an object");
            return nullptr;
        }
        return v;
    }
    // A list member; null when missing or null, a failure when not an array.
    const Json* list(const char* key) {
        const Json* v = member(key);
        if (v && !v->is_array()) {
            wrongKind(key, "is not a list");
            return nullptr;
        }
        return v;
    }
    // Each object entry of a list, with its path; a non-object entry is a failure (where a
    // member of the wrong kind reads as absent, such a list is not visited at all).
    template <class F>
    void each(const char* key, F&& visit) {
        const Json* v = list(key);
        if (v && _rules.wrongKind == JsonWrongKind::ReadsAsAbsent)
            for (const auto& entry : *v)
                if (!entry.is_object()) return;
        for (size_t i = 0; v && ok() && i < v->size(); ++i) {
            const std::string where = _path + key + "[" + std::to_string(i) + "]";
            if (!(*v)[i].is_object()) {
                _why = where + " is not an object";
                return;
            }
            visit((*v)[i], where + ".");
        }
    }
    std::string path(const char* key) const { return _path + key + "."; }
    void fail(const std::string& key, const std::string& what) {
        if (_why.empty()) _why = _path + key + " " + what;
    }

private:
    template <class Int>
    std::optional<Int> integer(const char* key, JsonIntegerForms forms, const char* what) {
        const Json* v = member(key);
        if (!v) return std::nullopt;
        auto n = JsonInteger<Int>(*v, forms);
        if (!n) wrongKind(key, what);
        return n;
    }
    // The member even when it is null; null when absent, and once the reader has stopped.
    const Json* memberOrNull(const char* key) const {
        if (!ok() || !_object.is_object()) return nullptr;
        const auto it = _object.find(key);
        return it == _object.end() ? nullptr : &*it;
    }
    void wrongKind(const std::string& key, const std::string& what) {
        if (_rules.wrongKind == JsonWrongKind::Fails) fail(key, what);
    }

    const Json& _object;
    std::string _path;
    std::string& _why;
    JsonMemberRules _rules;
};

// The records whose key order is part of their format (saved records, the snapshot).
using JsonRecordReader = BasicJsonRecordReader<nlohmann::ordered_json>;

}  // namespace Blendora::Core::Utils
