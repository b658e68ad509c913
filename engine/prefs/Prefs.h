#pragma once
// Stored preferences: a process-wide string-keyed store of strings, whole numbers and floats
// that survives restarts. Every change is written at once (atomically) to the storage file, so
// nothing set is lost to a crash; setting a value it already holds writes nothing.
// A storage file that cannot be parsed or is larger than MaxFileBytes is moved aside
// ("prefs.json.corrupt-<time>") unread and logged, and the store starts empty. Values may hold session blobs: they are never logged.
// Without a storage file the store lives in memory only. Safe to call from any thread.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class Prefs {
public:
    // No store the game writes comes near this; a larger file is not read.
    static constexpr std::size_t MaxFileBytes = std::size_t{16} << 20;

    // Loads the file (the game uses "<data dir>/prefs.json"), replacing what the store held.
    static void setStorageFile(const std::filesystem::path& path);
    static std::filesystem::path storageFile();

    // A getter gives the default when the key is missing or holds another kind of value.
    static std::string getString(std::string_view key, std::string_view defaultValue = "");
    static void setString(std::string_view key, std::string_view value);
    static int getInt(std::string_view key, int defaultValue = 0);
    static void setInt(std::string_view key, int value);
    static float getFloat(std::string_view key, float defaultValue = 0.0f);
    // Non-finite values are refused (logged by key) since the file could not carry them.
    static void setFloat(std::string_view key, float value);

    static bool hasKey(std::string_view key);
    static void deleteKey(std::string_view key);
    static void deleteAll();

    // Writes the store to its file; false (logged) without a file or when writing fails.
    static bool save();
};

}  // namespace engine
