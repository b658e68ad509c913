#pragma once
// The registered save strategy: each record's compact JSON sealed in an encrypted and
// authenticated envelope, one file per record in the save folder:
//
//   bytes 0..31   HMAC-SHA256 tag over bytes 32..end, keyed with HmacKey
//   bytes 32..47  IV, fresh from the cryptographic random source for every write
//   bytes 48..    AES-256-CBC / PKCS#7 ciphertext of the UTF-8 text, keyed with EncryptionKey
//
// Encrypt-then-MAC: the tag is checked (in constant time) before anything is decrypted. The
// two keys are the SHA-256 digests of the pass phrase and the integrity text
// (SaveEnvelopeSettings), made once per process and never logged. A text of n bytes seals to
// 48 + 16 * (floor(n / 16) + 1) bytes.
//
// Files are replaced atomically, so a crash mid-write keeps the last good record. A file that
// is there but cannot be used (larger than any record, short, tampered, undecryptable, not
// JSON, JSON that is no record of the file's type) reads as none and is moved aside
// ("<name>.corrupt-<time>", the newest three per record kept), so the fresh record that
// replaces it never destroys it. A file that cannot be read at all is left where it is and
// not written over while the game runs. Loading runs on the calling thread; a prepared write
// may run on any thread; the class-wide pair may be called from any thread.
#include <optional>
#include <string>
#include <string_view>

#include "board/services/saves/strategies/BaseSerializeStrategy.h"
#include "engine/crypto/Crypto.h"

namespace Blendora::Game::Services::Saves::Strategies {

class AesEncryptedJsonStrategy final : public BaseSerializeStrategy {
public:
    using Bytes = engine::Crypto::Bytes;
    using ByteView = engine::Crypto::ByteView;

    static constexpr std::size_t TagSize = 32;
    static constexpr std::size_t IvSize = 16;
    static constexpr std::size_t MinimumSize = TagSize + IvSize;

    // The newest files kept aside for one record; older ones are removed.
    static constexpr std::size_t KeptAsidePerRecord = 3;

    PreparedWrite PrepareRecord(std::string_view typeName, std::string_view fileNameWithExtension,
                                RecordText text) override;
    std::optional<std::string> LoadRecordText(std::string_view fileNameWithExtension) override;
    void RecordDoesNotFit(std::string_view fileNameWithExtension) override;

    // The two keys of an envelope: the records' own are made from the envelope settings; other
    // files sealed the same way (the game snapshot) may bring keys of their own.
    struct Keys {
        engine::Crypto::Digest EncryptionKey{};
        engine::Crypto::Digest HmacKey{};
    };

    // Seals any text into the envelope; nothing (logged) when the random source or the cipher
    // fails. Without keys, the records' keys.
    static std::optional<Bytes> EncryptStringToBytes(std::string_view text);
    static std::optional<Bytes> EncryptStringToBytes(std::string_view text, const Keys& keys);
    // Opens an envelope; nothing (logged) when it is short, fails its tag or does not decrypt.
    // Never throws.
    static std::optional<std::string> DecryptBytesToString(ByteView bytes);
    static std::optional<std::string> DecryptBytesToString(ByteView bytes, const Keys& keys);

private:
    enum class Outcome { Opened, TooShort, Tampered, Undecryptable };
    struct Opened {
        Outcome outcome;
        std::string text;
    };

    static std::optional<Bytes> Encrypt(std::string_view text, const Keys& keys);
    static Opened Decrypt(ByteView bytes, const Keys& keys);
    static void KeepAside(const std::filesystem::path& path);
};

}  // namespace Blendora::Game::Services::Saves::Strategies
