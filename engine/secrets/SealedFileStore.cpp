/*
 * Keeps entries as individually sealed hex strings in one JSON file, with the install key in a
 * second file beside it. The store file is read on first use, and the key is read or created when
 * an entry must be sealed or opened. Damaged files are moved aside and replaced, but files that
 * exist and cannot be read set _held, which stops reads and writes for the life of this object.
 * Changes are made on a copy of the map and take effect in memory after the file has been written.
 */
#include "engine/secrets/SealedFileStore.h"

#include <nlohmann/json.hpp>

#include <cstring>
#include <system_error>

#include "engine/crypto/Base64.h"
#include "engine/io/AtomicFile.h"
#include "engine/log/Log.h"
#include "engine/log/PlayerNotices.h"

namespace engine {
namespace {

constexpr size_t kKeySize = 64;  // 32 for the cipher, 32 for the tag
constexpr size_t kTagSize = 32;
constexpr size_t kIvSize = Crypto::AesBlockSize;

// The name is part of the tagged bytes, so a sealed value copied under another entry's name does
// not open.
Crypto::Bytes tagInput(std::string_view name, Crypto::ByteView iv, Crypto::ByteView cipher) {
    Crypto::Bytes input(name.begin(), name.end());
    input.push_back(0);  // the name cannot run into the IV
    input.insert(input.end(), iv.begin(), iv.end());
    input.insert(input.end(), cipher.begin(), cipher.end());
    return input;
}

// Best effort: the error code is ignored, so a file system that refuses the change does not fail
// the save.
void ownerOnly(const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::replace, ec);
}

}  // namespace

SealedFileStore::SealedFileStore(std::filesystem::path folder) : _folder(std::move(folder)) {}

std::optional<std::map<std::string, std::string>> SealedFileStore::parseStoreFile(std::string_view bytes) {
    // With exceptions off, bad JSON yields a discarded value, which the object check below turns
    // into nullopt.
    const nlohmann::json doc = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (!doc.is_object()) return std::nullopt;
    const auto entries = doc.find("entries");
    if (entries == doc.end() || !entries->is_object()) return std::nullopt;
    std::map<std::string, std::string> out;
    // An entry whose value is not a string is dropped without failing the file, and the next
    // save() leaves it out.
    for (const auto& [name, value] : entries->items())
        if (value.is_string()) out[name] = value.get<std::string>();
    return out;
}

// The result is hex of tag, IV and cipher in that order; a cipher of one block gives 32 + 16 + 16
// = 64 bytes, or 128 digits. unseal() cuts at the same offsets, so the two must change together.
std::optional<std::string> SealedFileStore::seal(std::string_view name, std::string_view value, Crypto::ByteView key) {
    if (key.size() != kKeySize) return std::nullopt;
    std::uint8_t iv[kIvSize];
    // A fresh IV per call makes the same value seal to different text each time.
    if (!Crypto::randomBytes(iv)) return std::nullopt;
    const auto cipher = Crypto::aes256CbcEncrypt(key.subspan(0, 32), iv, Crypto::bytesOf(value));
    if (!cipher) return std::nullopt;
    const auto tag = Crypto::hmacSha256(key.subspan(32, 32), tagInput(name, iv, *cipher));
    Crypto::Bytes sealed(tag.begin(), tag.end());
    sealed.insert(sealed.end(), iv, iv + kIvSize);
    sealed.insert(sealed.end(), cipher->begin(), cipher->end());
    return hexEncode(sealed);
}

std::optional<std::string> SealedFileStore::unseal(std::string_view name, std::string_view sealedHex, Crypto::ByteView key) {
    if (key.size() != kKeySize) return std::nullopt;
    const auto sealed = hexDecode(sealedHex);
    // Shorter than tag, IV and one cipher block, here 64 bytes, the slices below would not hold a
    // whole entry.
    if (!sealed || sealed->size() < kTagSize + kIvSize + Crypto::AesBlockSize) return std::nullopt;
    const Crypto::ByteView all(*sealed);
    const auto tag = all.subspan(0, kTagSize);
    const auto iv = all.subspan(kTagSize, kIvSize);
    const auto cipher = all.subspan(kTagSize + kIvSize);
    const auto expected = Crypto::hmacSha256(key.subspan(32, 32), tagInput(name, iv, cipher));
    // Checked before decrypting, so altered bytes, a wrong name or another key end here.
    if (!Crypto::constantTimeEquals(tag, expected)) return std::nullopt;
    const auto plain = Crypto::aes256CbcDecrypt(key.subspan(0, 32), iv, cipher);
    if (!plain) return std::nullopt;
    return std::string(plain->begin(), plain->end());
}

// More than a test: the first hit holds the store, logs and posts the player notice. Later hits
// return true without repeating them.
bool SealedFileStore::unreadable(const std::filesystem::path& path) {
    if (!io::standsUnreadable(path)) return false;
    if (_held) return true;
    _held = true;
    Log::error("[SealedFileStore] " + path.filename().string() +
               " is there but cannot be read; it is left as it is and nothing is stored until the game starts again.");
    PlayerNotices::post(PlayerNotices::SavedDataUnreadable);
    return true;
}

bool SealedFileStore::opens() {
    load();
    // The key file matters as much as the store file, but once a key is in memory its file is not
    // checked again.
    if (!_held && _key.empty()) unreadable(_folder / KeyFileName);
    return !_held;
}

// Tries the key in memory, then the file, then makes a new one. A held store gets none.
bool SealedFileStore::ensureKey() {
    if (!_key.empty()) return true;
    if (_held) return false;
    const auto keyPath = _folder / KeyFileName;
    if (unreadable(keyPath)) return false;
    // The cap equals the exact size, so a file of 63 bytes is read and fails the length check,
    // while one of 65 comes back as TooLarge; both count as damaged.
    const auto existing = io::readFileAtMost(keyPath, kKeySize);
    if (existing.status == io::BoundedRead::Status::Read && existing.bytes.size() == kKeySize) {
        _key.assign(existing.bytes.begin(), existing.bytes.end());
        ownerOnly(keyPath);
        return true;
    }
    if (existing.status == io::BoundedRead::Status::Read || existing.status == io::BoundedRead::Status::TooLarge) {
        Log::warning("[SealedFileStore] The install key in the data folder is damaged; starting a new one.");
        // Entries sealed with the old key remain in the store file, but get() answers nullopt for
        // them until they are set again.
        io::moveAside(keyPath, "damaged");
    } else if (existing.status == io::BoundedRead::Status::Unreadable) {
        // Never sealed anew over a key that is there: the store is held for the run.
        _held = true;
        Log::error(std::string("[SealedFileStore] The install key cannot be read: ") + std::strerror(existing.error) +
                   "; it is left as it is and nothing is stored until the game starts again.");
        PlayerNotices::post(PlayerNotices::SavedDataUnreadable);
        return false;
    }
    Crypto::Bytes fresh(kKeySize);
    if (!Crypto::randomBytes(fresh)) return false;
    // The key reaches the disk before it is used; otherwise values could be sealed with a key that
    // is lost at exit.
    if (!io::writeFileAtomic(keyPath, Crypto::textOf(fresh))) {
        Log::error("[SealedFileStore] Could not write the install key.");
        return false;
    }
    ownerOnly(keyPath);
    _key = std::move(fresh);
    return true;
}

void SealedFileStore::load() {
    if (_loaded) return;
    // Set before reading, so the file is tried once per object, whatever the outcome.
    _loaded = true;
    const auto path = _folder / StoreFileName;
    if (unreadable(path)) return;
    const auto read = io::readFileAtMost(path, MaxStoreFileBytes);
    // No file yet is the normal first run: the store is empty and not held.
    if (read.status == io::BoundedRead::Status::Missing) return;
    if (read.status == io::BoundedRead::Status::Unreadable) {
        _held = true;
        Log::error(std::string("[SealedFileStore] The protected store file cannot be opened: ") + std::strerror(read.error) +
                   "; it is left as it is and nothing is stored until the game starts again.");
        PlayerNotices::post(PlayerNotices::SavedDataUnreadable);
        return;
    }
    // One past the cap is not read at all and goes aside like a damaged one.
    auto entries = read.status == io::BoundedRead::Status::Read ? parseStoreFile(read.bytes) : std::nullopt;
    if (!entries) {
        Log::warning("[SealedFileStore] The protected store file cannot be read; it is kept aside and the store starts empty.");
        // Moved away so that the next save() does not overwrite it.
        io::moveAside(path, "corrupt");
        return;
    }
    _entries = std::move(*entries);
}

// Writes the map it is given, not _entries, so callers can try a change before adopting it.
bool SealedFileStore::save(const std::map<std::string, std::string>& entries) {
    nlohmann::ordered_json doc;
    doc["version"] = 1;
    doc["entries"] = nlohmann::ordered_json::object();
    for (const auto& [name, sealed] : entries) doc["entries"][name] = sealed;
    const auto path = _folder / StoreFileName;
    if (!io::writeFileAtomic(path, doc.dump())) {
        Log::error("[SealedFileStore] Could not write the protected store file.");
        return false;
    }
    ownerOnly(path);
    return true;
}

std::optional<std::string> SealedFileStore::get(std::string_view key) {
    // Must come before the _held test, because loading is what may set it.
    load();
    if (_held) return std::nullopt;
    const auto it = _entries.find(std::string(key));
    if (it == _entries.end()) return std::nullopt;
    // Asked for after the lookup, so reading an absent name does not create a key file.
    if (!ensureKey()) return std::nullopt;
    auto value = unseal(key, it->second, _key);
    if (!value) Log::warning("[SealedFileStore] The entry " + std::string(key) + " does not open with this install's key.");
    return value;
}

bool SealedFileStore::set(std::string_view key, std::string_view value) {
    load();
    if (_held) return false;
    if (!ensureKey()) return false;
    const auto sealed = seal(key, value, _key);
    if (!sealed) {
        Log::error("[SealedFileStore] Could not seal the entry " + std::string(key) + ".");
        return false;
    }
    // If the write fails the copy is discarded and _entries still matches what was last saved.
    auto next = _entries;
    next[std::string(key)] = *sealed;
    if (!save(next)) return false;
    _entries = std::move(next);
    return true;
}

bool SealedFileStore::remove(std::string_view key) {
    load();
    if (_held) return false;
    const auto it = _entries.find(std::string(key));
    // Nothing to erase, so the file is not rewritten. Removal needs no key, because the other
    // entries are saved still sealed.
    if (it == _entries.end()) return true;
    auto next = _entries;
    next.erase(std::string(key));
    if (!save(next)) return false;
    _entries = std::move(next);
    return true;
}

}  // namespace engine
