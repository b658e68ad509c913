#pragma once
// The few cryptographic primitives the game needs, all from libcrypto (nothing hand-rolled):
// SHA-256, HMAC-SHA256, AES-256-CBC with PKCS#7 padding, a cryptographic random source and
// a constant-time comparison. Every call makes its own cipher and MAC objects, so all of
// them may be called from any thread. Keys and plain texts are never logged.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace engine {

class Crypto {
public:
    using Bytes = std::vector<std::uint8_t>;
    using ByteView = std::span<const std::uint8_t>;
    using Digest = std::array<std::uint8_t, 32>;

    static constexpr std::size_t Sha256Size = 32;
    static constexpr std::size_t AesKeySize = 32;
    static constexpr std::size_t AesBlockSize = 16;

    // The bytes of a text, as they are (UTF-8 text stays UTF-8).
    static ByteView bytesOf(std::string_view text);
    static std::string_view textOf(ByteView bytes);

    static Digest sha256(ByteView data);
    static Digest hmacSha256(ByteView key, ByteView data);

    // AES-256-CBC with PKCS#7 padding; the key is 32 bytes, the IV 16. The ciphertext is
    // 16 * (floor(n / 16) + 1) bytes for n bytes of plain text. Nothing (logged) when the
    // key or IV has the wrong size or the cipher fails.
    static std::optional<Bytes> aes256CbcEncrypt(ByteView key, ByteView iv, ByteView plain);
    // Nothing, never an exception, for any ciphertext that does not decrypt: wrong key or IV
    // size, a length that is not a whole number of blocks, bad padding. Not logged: what a
    // failure means is the caller's to say.
    static std::optional<Bytes> aes256CbcDecrypt(ByteView key, ByteView iv, ByteView cipher);

    // Fills out from the cryptographic random source; false (logged) when it cannot.
    static bool randomBytes(std::span<std::uint8_t> out);

    // Equal length and equal bytes, in time that does not depend on where they differ.
    static bool constantTimeEquals(ByteView a, ByteView b);
};

}  // namespace engine
