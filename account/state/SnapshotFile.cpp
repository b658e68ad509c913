/*
 * Keeps one session's snapshot text on disk in encrypted and authenticated form, and decides
 * whether the file may be touched at all. Saving goes through Seal, which fetches or makes the
 * key, and then WriteSealed; loading goes through Read, which opens the sealed file or, where
 * there is none, hands over to Migrate. Both directions share the key cached by Keys. They also
 * share the held flag, which nothing here clears once it is set. WriteSealed is static and cannot
 * see that flag, so a caller has to ask Writable before writing.
 */
#include "account/state/SnapshotFile.h"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "engine/crypto/Base64.h"
#include "engine/io/AtomicFile.h"
#include "engine/log/Log.h"
#include "engine/log/PlayerNotices.h"
#include "engine/secrets/ProtectedStore.h"

namespace Drevikon::Core::Saves {

namespace {

using engine::Crypto;
using engine::Log;
using Envelope = Blendora::Game::Services::Saves::Strategies::AesEncryptedJsonStrategy;

// One store entry carries both keys, the encryption key in the first half and the HMAC key in the
// second. Keys splits it in that order; another order or size would make existing files fail to
// open.
constexpr std::size_t KeyBytes = 2 * Crypto::AesKeySize;

// The cast is needed because std::isalnum is undefined for negative values, which bytes of
// non-ASCII text have where char is signed.
bool plainIdChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_'; }

// Judges by the first non-blank character alone: "  {" passes, while "[1]" and a blank text do
// not. Nothing is parsed, so broken JSON that starts with a brace still passes here.
bool looksLikePlainSnapshot(std::string_view text) {
    const auto first = std::find_if(text.begin(), text.end(), [](char c) { return !std::isspace(static_cast<unsigned char>(c)); });
    return first != text.end() && *first == '{';
}

}  // namespace

// The sandbox flag is tested first, so a sandbox session never uses an account's file even when a
// user id is given. The id "ab-1" is used as it is, while "a/b" takes the hashed form because of
// the slash.
std::string SnapshotFile::FileNameFor(bool sandbox, std::string_view userId) {
    std::string scope;
    if (sandbox) {
        scope = "sandbox";
    } else if (userId.empty()) {
        scope = "guest";
    } else if (userId.size() <= 64 && std::all_of(userId.begin(), userId.end(), plainIdChar)) {
        scope = std::string(userId);
    } else {
        // An id from outside never shapes a path beyond these characters.
        const auto digest = Crypto::sha256(Crypto::bytesOf(userId));
        // The same id always hashes to the same name, so the file is found again in the next run,
        // and the name has a fixed length however long the id is.
        scope = "user-" + engine::hexEncode(Crypto::ByteView(digest).first(16));
    }
    return "tarnel_player_state_snapshot." + scope + ".json";
}

// The path is built from the member _folder, not from the moved parameter. This works because
// _folder is declared before _path in the class; swapping the declarations would build the path
// from a folder not yet set.
SnapshotFile::SnapshotFile(std::filesystem::path folder, std::string fileName, std::shared_ptr<engine::ProtectedStore> store)
    : _folder(std::move(folder)), _path(_folder / fileName), _store(std::move(store)) {}

// The error_code overload makes a failing lookup count as "no file" instead of throwing.
bool SnapshotFile::Exists() const {
    std::error_code ec;
    return std::filesystem::exists(_path, ec);
}

// Only the first reason is logged and posted to the player; later calls return at once.
void SnapshotFile::Hold(const std::string& why) {
    if (_held) return;
    _held = true;
    Log::error("[GameStateSaveManager] " + why + " The snapshot file " + _path.filename().string() +
               " is left as it is and not saved over while the game runs.");
    engine::PlayerNotices::post(engine::PlayerNotices::SavedDataUnreadable);
}

// The store and the file are probed on the first call only. Later calls just report _held, which
// Read may also have set in the meantime.
bool SnapshotFile::Writable() {
    if (!_probed) {
        _probed = true;
        if (_store && !_store->opens()) Hold("The protected store with the snapshot key cannot be opened.");
        if (engine::io::standsUnreadable(_path)) Hold("The snapshot file cannot be read.");
    }
    return !_held;
}

// The answer comes from looking again, not from remove's own result, which is false for a file
// that was never there.
bool SnapshotFile::Remove() {
    if (!Writable()) return false;
    std::error_code ec;
    std::filesystem::remove(_path, ec);
    return !Exists();
}

// Looks in the cache, then in the store, and makes a new key only when create is true. Seal passes
// true; Read passes false, since a key made at that moment could not open a file sealed earlier.
std::optional<SnapshotFile::EnvelopeKeys> SnapshotFile::Keys(bool create) {
    if (_keys) return _keys;
    if (!_store) {
        Log::error("[GameStateSaveManager] No protected store: the snapshot key cannot be kept.");
        return std::nullopt;
    }
    std::optional<Bytes> raw;
    if (auto stored = _store->get(KeyEntry)) {
        raw = engine::hexDecode(*stored);
        // A damaged entry is refused, not replaced: overwriting it with a fresh key would end any
        // chance of opening files sealed with the old one.
        if (!raw || raw->size() != KeyBytes) {
            Log::error("[GameStateSaveManager] The stored snapshot key is unusable.");
            return std::nullopt;
        }
    } else if (create) {
        Bytes fresh(KeyBytes);
        if (!Crypto::randomBytes(fresh)) return std::nullopt;
        // The key is stored before it is used. Were a file sealed with a key that was not kept,
        // the next run could not open it.
        if (!_store->set(KeyEntry, engine::hexEncode(fresh))) {
            Log::error("[GameStateSaveManager] The snapshot key could not be stored; nothing is sealed with it.");
            return std::nullopt;
        }
        raw = std::move(fresh);
    } else {
        return std::nullopt;
    }
    EnvelopeKeys keys;
    std::copy_n(raw->begin(), Crypto::AesKeySize, keys.EncryptionKey.begin());
    std::copy_n(raw->begin() + Crypto::AesKeySize, Crypto::AesKeySize, keys.HmacKey.begin());
    std::fill(raw->begin(), raw->end(), 0);
    _keys = keys;
    return _keys;
}

std::optional<SnapshotFile::Bytes> SnapshotFile::Seal(std::string_view text) {
    const auto keys = Keys(true);
    if (!keys) return std::nullopt;
    return Envelope::EncryptStringToBytes(text, *keys);
}

bool SnapshotFile::WriteSealed(const std::filesystem::path& path, std::string_view sealed) {
    return engine::io::writeFileAtomic(path, sealed);
}

bool SnapshotFile::WriteSealed(const std::filesystem::path& path, const Bytes& sealed) {
    return WriteSealed(path, Crypto::textOf(sealed));
}

// A file that might still open in a later run is held in place; one whose content is refused, by
// size or by the envelope, is moved aside so the path is free for the next save.
SnapshotFile::ReadResult SnapshotFile::Read() {
    const auto unreadable = [this] {
        Log::error("[GameStateSaveManager] Error cargando snapshot local: the file " + _path.filename().string() +
                   " cannot be read.");
        Hold("The snapshot file cannot be read.");
        return ReadResult{ReadResult::Status::Rejected, {}};
    };
    if (engine::io::standsUnreadable(_path)) return unreadable();
    auto read = engine::io::readFileAtMost(_path, MaxBytes);
    switch (read.status) {
        case engine::io::BoundedRead::Status::Missing:
            return Migrate();
        case engine::io::BoundedRead::Status::TooLarge:
            Log::error("[GameStateSaveManager] Error cargando snapshot local: the file " + _path.filename().string() +
                       " is larger than any snapshot.");
            engine::io::moveAside(_path, "rejected");
            return {ReadResult::Status::Rejected, {}};
        case engine::io::BoundedRead::Status::Unreadable:
            return unreadable();
        case engine::io::BoundedRead::Status::Read:
            break;
    }
    // This has to come before Keys: with a closed store the key would merely seem to be missing,
    // and the file would be moved aside as if it were damaged.
    if (_store && !_store->opens()) {
        // Its key is in a store that does not open now: the file is not damaged, only closed.
        Hold("The protected store with the snapshot key cannot be opened.");
        return {ReadResult::Status::Rejected, {}};
    }
    const auto keys = Keys(false);
    std::optional<std::string> text;
    if (keys) text = Envelope::DecryptBytesToString(Crypto::bytesOf(read.bytes), *keys);
    if (!text) {
        // A plain text here is never taken: it would let an edited file past the seal.
        Log::error("[GameStateSaveManager] [SECURITY] Firma HMAC inválida o snapshot local adulterado. Carga local rechazada.");
        engine::io::moveAside(_path, "rejected");
        return {ReadResult::Status::Rejected, {}};
    }
    return {ReadResult::Status::Read, std::move(*text)};
}

SnapshotFile::ReadResult SnapshotFile::Migrate() {
    const auto legacy = _folder / LegacyFileName;
    auto read = engine::io::readFileAtMost(legacy, MaxBytes);
    // The default result has the status Missing, so a plain file that is absent, too large or
    // unreadable all count as no snapshot.
    if (read.status != engine::io::BoundedRead::Status::Read) return {};
    if (!looksLikePlainSnapshot(read.bytes)) {
        Log::error("[GameStateSaveManager] [SECURITY] Firma HMAC inválida o snapshot local adulterado. Carga local rechazada.");
        return {ReadResult::Status::Rejected, {}};
    }
    Log::warning("[GameStateSaveManager] Migrando snapshot local previo en texto plano hacia AES-256...");
    // Sealed before it is used, then the plain file goes: it is read this once only.
    const auto sealed = Seal(read.bytes);
    // Until the sealed file is written the plain one stays, so a failure here leaves the migration
    // to be tried again by a later Read.
    if (!sealed || !WriteSealed(_path, *sealed)) {
        Log::error("[GameStateSaveManager] Error cargando snapshot local: the plain file could not be sealed.");
        return {ReadResult::Status::Rejected, {}};
    }
    std::error_code ec;
    std::filesystem::remove(legacy, ec);
    return {ReadResult::Status::Migrated, std::move(read.bytes)};
}

}  // namespace Drevikon::Core::Saves
