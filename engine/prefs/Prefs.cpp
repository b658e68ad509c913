/*
 * Keeps one map of typed values for the whole process and mirrors it to a JSON file.
 * setStorageFile picks the file and fills the map through loadLocked; getters read only the map,
 * and a setter or delete that changes something rewrites the entire file through saveLocked before
 * it returns. The helpers ending in Locked expect the store's mutex to be held already. Values set
 * before setStorageFile runs are dropped by it, so the file has to be chosen first.
 */
#include "engine/prefs/Prefs.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <variant>

#include "engine/globals/GlobalResets.h"
#include "engine/io/AtomicFile.h"
#include "engine/log/Log.h"
#include "engine/log/PlayerNotices.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

using Value = std::variant<std::string, int, float>;

// The mutex guards the other members. It is not recursive, so code holding it must not call Prefs
// again; that goes for Log and PlayerNotices too, which are called under it.
struct Store {
    std::mutex mutex;
    fs::path file;  // empty: memory only
    // The file is there but cannot be read: it keeps what it holds and is never written over.
    bool held = false;
    // Saved (as one JSON object, key -> string / integer / float):
    std::map<std::string, Value, std::less<>> values;
};

Store& store() {
    static Store s;
    return s;
}

std::string serialise(const Store& s) {
    // Starts as an object, not null: an emptied store must be written as {} because loadLocked
    // moves aside a file whose top level is anything else.
    nlohmann::json json = nlohmann::json::object();
    for (const auto& entry : s.values) {
        // The JSON kind follows the held alternative, so it survives a reload: int 2 is written as
        // 2 and float 2 as 2.0, which parses as a float again.
        std::visit([&](const auto& v) { json[entry.first] = v; }, entry.second);
    }
    return json.dump(2);
}

bool saveLocked(const Store& s) {
    if (s.file.empty()) {
        Log::warning("[Prefs] No storage file set; preferences are kept in memory only.");
        return false;
    }
    // Tested in the one place that writes, so no setter, delete or save() can replace a file that
    // could not be read. Changes then live in memory only.
    if (s.held) return false;
    return io::writeFileAtomic(s.file, serialise(s));
}

void setLocked(Store& s, std::string_view key, Value value) {
    auto it = s.values.find(key);
    // Variant equality compares the kind as well as the value, so int 1 over float 1.0 counts as a
    // change and is written.
    if (it != s.values.end() && it->second == value) return;
    if (it != s.values.end()) {
        it->second = std::move(value);
    } else {
        s.values.emplace(std::string(key), std::move(value));
    }
    // A failed write is not reported to the setter's caller, and the new value stays in the map.
    // Each write carries the whole map, so the next change or save() covers it.
    if (!s.file.empty()) saveLocked(s);
}

// The file is JSON, which carries only valid UTF-8; anything else would fail every later save.
bool isText(std::string_view text) {
    try {
        (void)nlohmann::json(text).dump();
        return true;
    } catch (const nlohmann::json::type_error&) {
        return false;
    }
}

template <typename T>
T getAs(std::string_view key, T defaultValue) {
    auto& s = store();
    std::lock_guard lock(s.mutex);
    auto it = s.values.find(key);
    if (it == s.values.end()) return defaultValue;
    // get_if matches the exact kind with no conversion: getFloat on a key stored as int 3 gives
    // the default, not 3.0.
    if (const T* v = std::get_if<T>(&it->second)) return *v;
    return defaultValue;
}

std::optional<Value> valueFromJson(const nlohmann::json& json) {
    if (json.is_string()) return Value(json.get<std::string>());
    if (json.is_number_integer()) {
        const auto n = json.get<int64_t>();
        if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return std::nullopt;
        return Value(static_cast<int>(n));
    }
    if (json.is_number_unsigned()) {
        const auto n = json.get<uint64_t>();
        if (n > static_cast<uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
        return Value(static_cast<int>(n));
    }
    if (json.is_number_float()) {
        // Past the float range the conversion is undefined; such a value was never stored by us.
        const double d = json.get<double>();
        // Written as a negated <= so that NaN would be refused as well. 1e39 is a valid double but
        // exceeds the float maximum of about 3.4e38, so it is dropped.
        if (!(std::fabs(d) <= std::numeric_limits<float>::max())) return std::nullopt;
        return Value(static_cast<float>(d));
    }
    return std::nullopt;
}

// A file that does not parse is kept aside for inspection and the store starts empty.
void loadLocked(Store& s) {
    s.values.clear();
    s.held = false;
    if (s.file.empty()) return;
    if (io::standsUnreadable(s.file)) {
        s.held = true;
        PlayerNotices::post(PlayerNotices::SavedDataUnreadable);
        Log::error("[Prefs] Stored preferences in " + s.file.string() +
                   " cannot be read; the file is left as it is and nothing is stored until the game starts again.");
        return;
    }
    const auto read = io::readFileAtMost(s.file, Prefs::MaxFileBytes);
    if (read.status == io::BoundedRead::Status::Missing) return;
    if (read.status == io::BoundedRead::Status::Unreadable) {
        s.held = true;
        PlayerNotices::post(PlayerNotices::SavedDataUnreadable);
        Log::error("[Prefs] Stored preferences in " + s.file.string() + " could not be opened: " +
                   std::strerror(read.error) + "; the file is left as it is.");
        return;
    }
    nlohmann::json json;  // stays null for a file past the cap: kept aside like a damaged one
    if (read.status == io::BoundedRead::Status::Read) {
        try {
            json = nlohmann::json::parse(read.bytes);
        } catch (const nlohmann::json::exception&) {  // bad syntax, or a number past any double
            json = nullptr;
        }
    }
    // Also catches text that parses but is not an object, such as [1, 2]. Moving the file away
    // matters because the next change writes a new one under the same name.
    if (!json.is_object()) {
        const auto aside = io::moveAside(s.file, "corrupt");
        Log::error("[Prefs] Stored preferences in " + s.file.string() + " could not be read; " +
                   (aside ? "moved aside to " + aside->string() : std::string("the file could not be moved aside")) +
                   ". Starting with empty preferences.");
        return;
    }
    for (const auto& [key, item] : json.items()) {
        if (auto value = valueFromJson(item)) {
            s.values.emplace(key, std::move(*value));
        } else {
            Log::warning("[Prefs] Dropped stored preference \"" + key + "\" of an unsupported kind.");
        }
    }
}

}  // namespace

// A bare name such as prefs.json has an empty parent, so the current directory is cleaned instead.
// Holding the lock keeps a save on another thread from running during the clean-up.
void Prefs::setStorageFile(const fs::path& path) {
    auto& s = store();
    std::lock_guard lock(s.mutex);
    s.file = path;
    // A write cut short by a crash leaves its temporary file beside the store.
    if (!path.empty()) io::removeStaleTemporaryFiles(path.parent_path().empty() ? fs::path(".") : path.parent_path(),
                                                     path.filename().string());
    loadLocked(s);
}

fs::path Prefs::storageFile() {
    auto& s = store();
    std::lock_guard lock(s.mutex);
    return s.file;
}

std::string Prefs::getString(std::string_view key, std::string_view defaultValue) {
    return getAs<std::string>(key, std::string(defaultValue));
}

int Prefs::getInt(std::string_view key, int defaultValue) { return getAs<int>(key, defaultValue); }

float Prefs::getFloat(std::string_view key, float defaultValue) { return getAs<float>(key, defaultValue); }

void Prefs::setString(std::string_view key, std::string_view value) {
    if (!isText(key) || !isText(value)) {
        Log::warning("[Prefs] Refused a key or value that is not valid UTF-8.");
        return;
    }
    auto& s = store();
    std::lock_guard lock(s.mutex);
    setLocked(s, key, Value(std::string(value)));
}

void Prefs::setInt(std::string_view key, int value) {
    if (!isText(key)) {
        Log::warning("[Prefs] Refused a key that is not valid UTF-8.");
        return;
    }
    auto& s = store();
    std::lock_guard lock(s.mutex);
    setLocked(s, key, Value(value));
}

void Prefs::setFloat(std::string_view key, float value) {
    if (!isText(key)) {
        Log::warning("[Prefs] Refused a key that is not valid UTF-8.");
        return;
    }
    if (!std::isfinite(value)) {
        Log::warning("[Prefs] Refused a non-finite float for \"" + std::string(key) + "\".");
        return;
    }
    auto& s = store();
    std::lock_guard lock(s.mutex);
    setLocked(s, key, Value(value));
}

bool Prefs::hasKey(std::string_view key) {
    auto& s = store();
    std::lock_guard lock(s.mutex);
    return s.values.find(key) != s.values.end();
}

void Prefs::deleteKey(std::string_view key) {
    auto& s = store();
    std::lock_guard lock(s.mutex);
    auto it = s.values.find(key);
    if (it == s.values.end()) return;
    s.values.erase(it);
    if (!s.file.empty()) saveLocked(s);
}

void Prefs::deleteAll() {
    auto& s = store();
    std::lock_guard lock(s.mutex);
    s.values.clear();
    if (!s.file.empty()) saveLocked(s);
}

bool Prefs::save() {
    auto& s = store();
    std::lock_guard lock(s.mutex);
    return saveLocked(s);
}

}  // namespace engine

namespace {
// Exists only for the registration its initialiser performs. The reset passes an empty path, which
// clears the map and detaches the file without writing, so the preferences on disk stay as they
// were.
[[maybe_unused]] const bool kResetRegistered =
    engine::GlobalResets::add(engine::ResetStage::Storage, "engine::Prefs", [] { engine::Prefs::setStorageFile({}); });
}  // namespace
