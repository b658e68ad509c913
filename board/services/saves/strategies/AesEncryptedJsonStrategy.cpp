/*
 * Seals record text into envelopes and opens them again, for save files and for callers that bring
 * their own keys. Encrypt and Decrypt are the core that both the public string pair and the record
 * path use. PrepareRecord only resolves the path and checks for a held file, leaving the sealing
 * and writing to the callable it returns. LoadRecordText goes through bounded read, tag check,
 * decryption and JSON check in that order. Each way of failing decides whether the file is left
 * alone, held against writing or moved aside.
 */
#include "board/services/saves/strategies/AesEncryptedJsonStrategy.h"

#include <nlohmann/json.hpp>
#include <system_error>

#include "board/services/saves/strategies/SaveEnvelopeSettings.h"
#include "engine/io/AtomicFile.h"
#include "engine/log/Log.h"

namespace Blendora::Game::Services::Saves::Strategies {

namespace {

using engine::Crypto;
using engine::Log;

constexpr const char* Speaker = "AesEncryptedJsonStrategy";

using Keys = AesEncryptedJsonStrategy::Keys;

// Made once per process on first use, then only read: safe from any thread.
const Keys& keys() {
    static const Keys k{Crypto::sha256(Crypto::bytesOf(SaveEnvelopeSettings::PassPhrase())),
                        Crypto::sha256(Crypto::bytesOf(SaveEnvelopeSettings::IntegrityText()))};
    return k;
}

std::string_view asText(const Crypto::Bytes& bytes) { return Crypto::textOf(bytes); }

}  // namespace

std::optional<AesEncryptedJsonStrategy::Bytes> AesEncryptedJsonStrategy::Encrypt(std::string_view text, const Keys& k) {
    // Starts as 48 bytes, room for the tag and the IV; the ciphertext is appended and the tag
    // filled in last. A text of 20 bytes gives 32 bytes of ciphertext and an envelope of 80, whose
    // tag covers bytes 32 to 79.
    Bytes envelope(MinimumSize);
    // Points into the envelope's own storage, so it must not be used after the insert below, which
    // may reallocate the vector.
    const std::span<std::uint8_t> iv(envelope.data() + TagSize, IvSize);
    if (!Crypto::randomBytes(iv)) return std::nullopt;
    auto cipher = Crypto::aes256CbcEncrypt(k.EncryptionKey, iv, Crypto::bytesOf(text));
    if (!cipher) return std::nullopt;
    envelope.insert(envelope.end(), cipher->begin(), cipher->end());
    // The tagged range begins at the IV, so a changed IV fails the check just as changed
    // ciphertext does.
    const auto tag = Crypto::hmacSha256(k.HmacKey, ByteView(envelope).subspan(TagSize));
    std::copy(tag.begin(), tag.end(), envelope.begin());
    return envelope;
}

AesEncryptedJsonStrategy::Opened AesEncryptedJsonStrategy::Decrypt(ByteView bytes, const Keys& k) {
    // Guards the fixed-size slices below, which need at least 48 bytes. At exactly 48 the
    // ciphertext is empty, which Encrypt does not produce: padding makes even an empty text seal
    // to 64.
    if (bytes.size() < MinimumSize) {
        Log::warning("[AesEncryptedJsonStrategy] Invalid payload length.");
        return {Outcome::TooShort, {}};
    }
    const ByteView tag = bytes.first(TagSize);
    const ByteView payload = bytes.subspan(TagSize);
    const auto expected = Crypto::hmacSha256(k.HmacKey, payload);
    // One flipped bit in the tag, the IV or the ciphertext ends here, and so does an intact file
    // sealed with another integrity key.
    if (!Crypto::constantTimeEquals(tag, expected)) {
        Log::error(
            "[AesEncryptedJsonStrategy] Security Alert: HMAC signature mismatch! Save file has been tampered with.");
        return {Outcome::Tampered, {}};
    }
    auto plain = Crypto::aes256CbcDecrypt(k.EncryptionKey, payload.first(IvSize), payload.subspan(IvSize));
    // Reached only after the tag matched, hence an outcome of its own. It is not logged here,
    // because each caller words its own message.
    if (!plain) return {Outcome::Undecryptable, {}};
    return {Outcome::Opened, std::string(asText(*plain))};
}

std::optional<AesEncryptedJsonStrategy::Bytes> AesEncryptedJsonStrategy::EncryptStringToBytes(std::string_view text) {
    return EncryptStringToBytes(text, keys());
}

std::optional<AesEncryptedJsonStrategy::Bytes> AesEncryptedJsonStrategy::EncryptStringToBytes(std::string_view text,
                                                                                              const Keys& k) {
    auto sealed = Encrypt(text, k);
    if (!sealed) Log::error("[AesEncryptedJsonStrategy] The text could not be sealed.");
    return sealed;
}

std::optional<std::string> AesEncryptedJsonStrategy::DecryptBytesToString(ByteView bytes) {
    return DecryptBytesToString(bytes, keys());
}

std::optional<std::string> AesEncryptedJsonStrategy::DecryptBytesToString(ByteView bytes, const Keys& k) {
    Opened opened = Decrypt(bytes, k);
    // The short and tampered cases were already logged inside Decrypt, so only this outcome needs
    // a line here.
    if (opened.outcome == Outcome::Undecryptable)
        Log::error("[AesEncryptedJsonStrategy] The sealed data does not decrypt (block length or padding).");
    if (opened.outcome != Outcome::Opened) return std::nullopt;
    return std::move(opened.text);
}

AesEncryptedJsonStrategy::PreparedWrite AesEncryptedJsonStrategy::PrepareRecord(std::string_view typeName,
                                                                              std::string_view fileNameWithExtension,
                                                                              RecordText text) {
    // Built as an owned string because the callable keeps it, and the views passed in may no
    // longer be valid when the write runs.
    const std::string failed = "[AesEncryptedJsonStrategy] Failed to save " + std::string(typeName) + ": ";
    const auto path = PathOf(fileNameWithExtension, Speaker);
    if (!path) {
        Log::error(failed + "no usable file for \"" + std::string(fileNameWithExtension) + "\".");
        return {};
    }
    // The counterpart of Hold in LoadRecordText. The first refusal logs and falls through; later
    // ones are refused silently, so repeated saves do not fill the log.
    switch (CheckHeld(fileNameWithExtension)) {
        case HeldWrite::Allowed:
            break;
        case HeldWrite::RefusedFirst:
            Log::error(failed + path->filename().string() +
                       " could not be read at start; it is left as it is and not saved while the game runs.");
            [[fallthrough]];
        case HeldWrite::Refused:
            return {PreparedWrite::State::Refused, {}};
    }
    // The text made and sealed where the write runs (the writer thread), so the main loop
    // only gathers. Temporary file, flush, rename: the previous record survives any failure
    // here. The folder is flushed once per batch, by FinishWrites.
    return {PreparedWrite::State::Ready, [path = *path, text = std::move(text), failed] {
                // Sealing happens before the file is touched, so a failure here leaves the
                // previous record as it was.
                const auto sealed = Encrypt(text(), keys());
                if (!sealed) {
                    Log::error(failed + "the record could not be sealed.");
                    return false;
                }
                if (engine::io::writeFileAtomic(path, asText(*sealed), engine::io::FolderSync::Later)) return true;
                Log::error(failed + "could not write " + path.filename().string() + ".");
                return false;
            }};
}

// Gives back the checked JSON text, not a parsed record. A file whose content proves unusable is
// moved aside before nothing is returned; one that is missing or unreadable is not moved.
std::optional<std::string> AesEncryptedJsonStrategy::LoadRecordText(std::string_view fileNameWithExtension) {
    const std::string name(fileNameWithExtension);
    const auto path = PathOf(fileNameWithExtension, Speaker);
    if (!path) return std::nullopt;
    const std::string deserializing = "[AesEncryptedJsonStrategy] Error deserializing " + name + ": ";
    // The limit is applied while reading, so an oversized file never reaches the decryption or the
    // parser.
    auto read = engine::io::readFileAtMost(*path, MaxRecordBytes);
    switch (read.status) {
        case engine::io::BoundedRead::Status::Missing:
            Log::info("[AesEncryptedJsonStrategy] No save found for " + name + ".");
            return std::nullopt;
        case engine::io::BoundedRead::Status::TooLarge:
            Log::error(deserializing + "the file is larger than any record (" +
                       std::to_string(MaxRecordBytes / (1024 * 1024)) + " MiB); it was not read.");
            KeepAside(*path);
            return std::nullopt;
        case engine::io::BoundedRead::Status::Unreadable:
            // Left where it is and never written over: a file we cannot read now may be
            // readable later, and it may hold the player's progress.
            Log::error(deserializing + "the file could not be read (" +
                       std::error_code(read.error, std::generic_category()).message() +
                       "); it is left as it is and not saved over while the game runs.");
            // Without this, the next save of the same record would replace a file that may still
            // be good.
            Hold(fileNameWithExtension);
            return std::nullopt;
        case engine::io::BoundedRead::Status::Read:
            break;
    }
    Opened opened = Decrypt(Crypto::bytesOf(read.bytes), keys());
    switch (opened.outcome) {
        case Outcome::TooShort:
        case Outcome::Tampered:
            Log::warning("[AesEncryptedJsonStrategy] Integrity validation failed or save corrupted: " + name);
            KeepAside(*path);
            return std::nullopt;
        case Outcome::Undecryptable:
            Log::error(deserializing + "the data does not decrypt (block length or padding).");
            KeepAside(*path);
            return std::nullopt;
        case Outcome::Opened:
            break;
    }
    // An envelope can pass its tag and decrypt yet hold no text: a file of 64 bytes whose single
    // cipher block is all padding. It is treated as corrupt rather than handed to the parser.
    if (opened.text.empty()) {
        Log::warning("[AesEncryptedJsonStrategy] Integrity validation failed or save corrupted: " + name);
        KeepAside(*path);
        return std::nullopt;
    }
    try {
        // Parsed only to check the form; the result is dropped and the caller receives the text
        // itself.
        const auto json = nlohmann::ordered_json::parse(opened.text);
        // Every record is one JSON object; anything else (null, a list) holds none.
        if (!json.is_object()) {
            Log::error(deserializing + (json.is_null() ? "the record is null." : "the record is not a JSON object."));
            KeepAside(*path);
            return std::nullopt;
        }
    } catch (const nlohmann::json::parse_error& e) {
        // The parser's own message quotes the text it read; the record's content stays out of the log.
        Log::error(deserializing + "not JSON (parse error at byte " + std::to_string(e.byte) + ").");
        KeepAside(*path);
        return std::nullopt;
    } catch (const nlohmann::json::exception&) {
        // parse_error derives from this type, so its handler has to stay first or the byte
        // position would never be logged.
        Log::error(deserializing + "not JSON.");
        KeepAside(*path);
        return std::nullopt;
    }
    // A member is not moved implicitly on return, so without std::move the whole text would be
    // copied.
    return std::move(opened.text);
}

// For a caller that got text from LoadRecordText but could not build its record from it. The file
// is still in place then, because the load moves aside only what it rejects itself.
void AesEncryptedJsonStrategy::RecordDoesNotFit(std::string_view fileNameWithExtension) {
    const auto path = PathOf(fileNameWithExtension, Speaker);
    if (!path) return;
    Log::error("[AesEncryptedJsonStrategy] Error deserializing " + std::string(fileNameWithExtension) +
               ": the JSON is not a record of this file's type.");
    KeepAside(*path);
}

// Logs only when a file was really moved. The move also limits how many set-aside files a record
// keeps, so repeated corruption does not fill the save folder.
void AesEncryptedJsonStrategy::KeepAside(const std::filesystem::path& path) {
    if (auto moved = engine::io::moveAside(path, "corrupt", KeptAsidePerRecord))
        Log::warning("[AesEncryptedJsonStrategy] Kept the unreadable save aside as " + moved->filename().string() +
                     ".");
}

}  // namespace Blendora::Game::Services::Saves::Strategies
