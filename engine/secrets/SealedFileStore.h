#pragma once
// The protected store where no Secret Service answers: "protected-store.json" in the data
// folder, each value sealed (AES-256-CBC, then HMAC-SHA256 over the entry name, IV and cipher
// text) with the per-install key in "protected-store.key" beside it. Both files are written
// atomically with mode 0600. Without its key a value cannot be read, and a value moved to
// another name fails its tag. A store file that does not parse, or is larger than
// MaxStoreFileBytes, is moved aside and logged; a store or key file that is there but cannot
// be read (a folder in its place, no permission) is left as it is and the store refuses every
// call for the run, so it is never sealed anew.
#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "engine/crypto/Crypto.h"
#include "engine/secrets/ProtectedStore.h"

namespace engine {

class SealedFileStore final : public ProtectedStore {
public:
    explicit SealedFileStore(std::filesystem::path folder);

    std::optional<std::string> get(std::string_view key) override;
    bool set(std::string_view key, std::string_view value) override;
    bool remove(std::string_view key) override;
    const char* backendName() const override { return "sealed-file"; }
    bool opens() override;

    static constexpr const char* StoreFileName = "protected-store.json";
    static constexpr const char* KeyFileName = "protected-store.key";
    // A few sealed sessions and keys; a larger store file is moved aside unread.
    static constexpr std::size_t MaxStoreFileBytes = std::size_t{4} << 20;

    // The entries of a store file's text, by name, still sealed; nothing when it is not one.
    static std::optional<std::map<std::string, std::string>> parseStoreFile(std::string_view bytes);
    // Opens one sealed value (hex text) of the named entry; nothing when anything is off.
    static std::optional<std::string> unseal(std::string_view name, std::string_view sealedHex, Crypto::ByteView key);
    static std::optional<std::string> seal(std::string_view name, std::string_view value, Crypto::ByteView key);

private:
    bool ensureKey();
    void load();
    // True (logged once) when a file stands at the path that cannot be read.
    bool unreadable(const std::filesystem::path& path);
    bool save(const std::map<std::string, std::string>& entries);

    std::filesystem::path _folder;
    // Do not save: the key is read from its own file.
    Crypto::Bytes _key;
    bool _loaded = false;
    // A file of the store that cannot be read: every call refuses for the run.
    bool _held = false;
    // Save (sealed, as in the file):
    std::map<std::string, std::string> _entries;
};

}  // namespace engine
