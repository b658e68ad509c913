#pragma once
// A key-value store whose values are encrypted at rest, for sessions and per-install keys.
// open() picks the desktop's Secret Service when one answers with an unlocked default
// collection, else a file in the data folder sealed with a per-install key kept beside it,
// and logs once which one is in use. Values are never logged; keys (entry names) may be.
// Calls block briefly (a D-Bus round trip or a small file write); use from the main loop.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class ProtectedStore {
public:
    virtual ~ProtectedStore() = default;

    virtual std::optional<std::string> get(std::string_view key) = 0;
    // False (logged) when the value could not be stored; the previous value then stays.
    virtual bool set(std::string_view key, std::string_view value) = 0;
    // True when the key is gone afterwards (also when it was never there).
    virtual bool remove(std::string_view key) = 0;
    // "secret-service" or "sealed-file".
    virtual const char* backendName() const = 0;
    // False when the store is there but cannot be opened now (a folder in the place of its
    // file, no permission): nothing is read from it or written over it in this run, so a
    // value it holds is not taken for missing.
    virtual bool opens() { return true; }

    // The store for this data folder: entries of one folder never mix with another's.
    static std::unique_ptr<ProtectedStore> open(const std::filesystem::path& dataFolder);
};

}  // namespace engine
