#pragma once
// Reading the members of JSON records that come from outside (saved files, snapshots, replies):
// the rules are stated here once, and a record that reads differently names its option.
//
// - A member that is absent, or null, has no value: the target keeps what it held.
// - A member of the wrong kind is a failure, never a guess: a record with a damaged member reads
//   as none (or as its fallback), not as wrong numbers.
// - An integer is a JSON integer within the target's range. Two more forms are each a named
//   option of the record: a float without a fraction (42.0), and a decimal text ("42", as
//   replies and shared-inventory objects carry counts).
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
};

// The board's record files: exactly what their writer writes.
inline constexpr JsonMemberRules SavedRecordMembers{IntegersOnly, IntegersOnly};
// The whole-game snapshot: other devices' writers may give a whole number as a float.
inline constexpr JsonMemberRules SnapshotMembers{IntegersOrWholeFloats, IntegersOrWholeFloats};
// The stored labour shifts: counts as the replies carry them, times as their writer writes them.
inline constexpr JsonMemberRules LaborShiftMembers{IntegersFloatsOrTexts, IntegersOnly};

// Reads the members of one object into a record's fields; the first unreadable member stops it,
// with its path and the reason in `why` (shared by the readers of one document, so the
// nested records stop too).
class JsonRecordReader {
public:
    using Json = nlohmann::ordered_json;

    JsonRecordReader(const Json& object, std::string path, std::string& why, JsonMemberRules rules)
        : _object(object), _path(std::move(path)), _why(why), _rules(rules) {}

    bool ok() const { return _why.empty(); }

    void text(const char* key, std::string& out) {
        if (const Json* v = member(key)) {
            if (v->is_string()) out = v->get<std::string>();
            else fail(key, "is not a text");
        }
    }
    void int32(const char* key, std::int32_t& out) {
        if (const Json* v = member(key)) {
            if (auto n = JsonInteger<std::int32_t>(*v, _rules.int32)) out = *n;
            else fail(key, "is not a 32-bit integer");
        }
    }
    void int64(const char* key, std::int64_t& out) {
        if (const Json* v = member(key)) {
            if (auto n = JsonInteger<std::int64_t>(*v, _rules.int64)) out = *n;
            else fail(key, "is not a 64-bit integer");
        }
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
            const double d = v->is_number() ? v->get<double>() : 0.0;
            if (v->is_number() && std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max())
                out = static_cast<float>(d);
            else fail(key, "is not a finite number");
        }
    }
    void boolean(const char* key, bool& out) {
        if (const Json* v = member(key)) {
            if (v->is_boolean()) out = v->get<bool>();
            else fail(key, "is not true or false");
        }
    }
    void textList(const char* key, std::vector<std::string>& out) {
        const Json* v = list(key);
        if (!v) return;
        out.clear();
        for (const auto& entry : *v) {
            if (!entry.is_string()) return fail(key, "holds an entry that is not a text");
            out.push_back(entry.get<std::string>());
        }
    }
    void intList(const char* key, std::vector<std::int32_t>& out) {
        const Json* v = list(key);
        if (!v) return;
        out.clear();
        for (const auto& entry : *v) {
            const auto n = JsonInteger<std::int32_t>(entry, _rules.int32);
            if (!n) return fail(key, "holds an entry that is not a 32-bit integer");
            out.push_back(*n);
        }
    }
    // The member as it is; null when absent or null, and once the reader has stopped.
    const Json* member(const char* key) const { return ok() ? JsonMember(_object, key) : nullptr; }
    // A nested record; null when missing or null, a failure when not an object.
    const Json* record(const char* key) {
        const Json* v = member(key);
        if (v && !v->is_object()) {
            fail(key, "is not an object");
            return nullptr;
        }
        return v;
    }
    // A list member; null when missing or null, a failure when not an array.
    const Json* list(const char* key) {
        const Json* v = member(key);
        if (v && !v->is_array()) {
            fail(key, "is not a list");
            return nullptr;
        }
        return v;
    }
    // Each object entry of a list, with its path; a non-object entry is a failure.
    template <class F>
    void each(const char* key, F&& visit) {
        const Json* v = list(key);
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
    const Json& _object;
    std::string _path;
    std::string& _why;
    JsonMemberRules _rules;
};

}  // namespace Blendora::Core::Utils
