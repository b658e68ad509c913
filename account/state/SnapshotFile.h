#pragma once
// The local snapshot file of one session: the compact snapshot JSON sealed in the save
// envelope (AES-256-CBC, then HMAC-SHA256) with a key made once per install and kept in the
// protected store, never beside the file. One file per account, its name carrying the user
// id; the developer sandbox and a session without an account have their own.
//
// Writes replace the file atomically (temporary file, flush, rename), so a crash mid-write
// leaves the last good snapshot. A file that does not open is refused and moved aside, never
// read as plain text: the plain-text file of an older build ("tarnel_player_state_snapshot.json")
// is read only while the session has no sealed file, and sealed at once in its place. A file
// that cannot be read now (no permission, a folder in its place), or whose key cannot be had
// because the protected store does not open, is held: left as it is and neither written over
// nor removed in this run, since it may hold the player's game.
//
// Sealing and reading touch the store: main thread. A sealed write may run on any thread.
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "board/services/saves/strategies/AesEncryptedJsonStrategy.h"

namespace engine {
class ProtectedStore;
}

namespace Drevikon::Core::Saves {

class SnapshotFile {
public:
    using Bytes = engine::Crypto::Bytes;
    using EnvelopeKeys = Blendora::Game::Services::Saves::Strategies::AesEncryptedJsonStrategy::Keys;

    static constexpr const char* LegacyFileName = "tarnel_player_state_snapshot.json";
    static constexpr const char* KeyEntry = "tarnel-snapshot-key";
    // Far above any snapshot (a full board and a 5,000-creature roster are well under 4 MiB).
    static constexpr std::size_t MaxBytes = 64u * 1024u * 1024u;

    // "tarnel_player_state_snapshot.<scope>.json": "sandbox" for the developer sandbox; the
    // user id when it is 1 to 64 letters, digits, "-" or "_"; "user-" and 32 hex digits of its
    // SHA-256 for any other id; "guest" without one.
    static std::string FileNameFor(bool sandbox, std::string_view userId);

    SnapshotFile(std::filesystem::path folder, std::string fileName, std::shared_ptr<engine::ProtectedStore> store);

    const std::filesystem::path& Path() const { return _path; }
    bool Exists() const;
    // True when no file is left (also when there was none); a held file stays.
    bool Remove();
    // False (logged once) while the file is held: nothing may be written to the path.
    bool Writable();

    // The text sealed with the install's key; nothing (logged) without a key or a cipher.
    std::optional<Bytes> Seal(std::string_view text);
    // Atomic replace; false (logged by the file layer) on failure. Any thread.
    static bool WriteSealed(const std::filesystem::path& path, std::string_view sealed);
    static bool WriteSealed(const std::filesystem::path& path, const Bytes& sealed);

    struct ReadResult {
        enum class Status { Missing, Read, Migrated, Rejected };
        Status status = Status::Missing;
        std::string text;  // Read, Migrated
    };
    // The sealed file's text; else, with no sealed file, an older build's plain file (sealed at
    // once and removed). A sealed file that does not open is refused and kept aside.
    ReadResult Read();

private:
    std::optional<EnvelopeKeys> Keys(bool create);
    ReadResult Migrate();
    void Hold(const std::string& why);

    std::filesystem::path _folder;
    std::filesystem::path _path;
    std::shared_ptr<engine::ProtectedStore> _store;
    // Do not save: read from the store once.
    std::optional<EnvelopeKeys> _keys;
    bool _probed = false;
    bool _held = false;
};

}  // namespace Drevikon::Core::Saves
