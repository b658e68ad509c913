/*
 * Wraps libcrypto for hashing, message authentication, AES, random bytes and comparison. Both AES
 * calls go through runCipher, which reports a failure as an empty result and leaves the error
 * queue to its caller, so a new caller has to clear it as well. Failures are told in three ways:
 * the digests throw, encryption and random bytes log and return a failure, decryption returns
 * nothing silently.
 */
#include "engine/crypto/Crypto.h"

#include <climits>
#include <memory>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <openssl/sha.h>
#include <stdexcept>

#include "engine/log/Log.h"

namespace engine {

namespace {

// Frees the context on every early return of runCipher.
struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

// libcrypto keeps a per-thread error queue; a failure we turned into a result must not
// leak into the next unrelated call's report.
void clearErrors() { ERR_clear_error(); }

// The library takes lengths as int, and the output may be one block longer than the input, so that
// block is left free below INT_MAX.
bool fitsInt(std::size_t n) { return n <= static_cast<std::size_t>(INT_MAX) - Crypto::AesBlockSize; }

// One pass of the cipher; nothing on any failure.
std::optional<Crypto::Bytes> runCipher(bool encrypt, Crypto::ByteView key, Crypto::ByteView iv,
                                       Crypto::ByteView input) {
    // The library reads 32 key bytes and 16 IV bytes through bare pointers and cannot see a
    // shorter buffer, so the sizes are checked first.
    if (key.size() != Crypto::AesKeySize || iv.size() != Crypto::AesBlockSize || !fitsInt(input.size()))
        return std::nullopt;
    CipherContext ctx(EVP_CIPHER_CTX_new());
    if (!ctx) return std::nullopt;
    if (EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key.data(), iv.data(), encrypt ? 1 : 0) != 1)
        return std::nullopt;
    // PKCS#7 is the library's default padding; set anyway so the format never depends on it.
    EVP_CIPHER_CTX_set_padding(ctx.get(), 1);
    // Padding adds 1 to 16 bytes: 5 bytes encrypt to 16 and 16 bytes to 32, so one extra block is
    // enough.
    Crypto::Bytes out(input.size() + Crypto::AesBlockSize);
    int written = 0;
    if (EVP_CipherUpdate(ctx.get(), out.data(), &written, input.data(), static_cast<int>(input.size())) != 1)
        return std::nullopt;
    int last = 0;
    // When decrypting, the last block is held back until here, where its padding is checked; a
    // wrong key usually shows up at this step.
    if (EVP_CipherFinal_ex(ctx.get(), out.data() + written, &last) != 1) return std::nullopt;
    out.resize(static_cast<std::size_t>(written) + static_cast<std::size_t>(last));
    return out;
}

}  // namespace

Crypto::ByteView Crypto::bytesOf(std::string_view text) {
    return ByteView(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

// A view into the caller's bytes, not a copy; it must not outlive them.
std::string_view Crypto::textOf(ByteView bytes) {
    return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

Crypto::Digest Crypto::sha256(ByteView data) {
    Digest digest{};
    unsigned int size = 0;
    // Only fails when the library cannot allocate: nothing sensible could go on from there.
    if (EVP_Digest(data.data(), data.size(), digest.data(), &size, EVP_sha256(), nullptr) != 1 || size != Sha256Size) {
        clearErrors();
        throw std::runtime_error("[Crypto] SHA-256 failed");
    }
    return digest;
}

Crypto::Digest Crypto::hmacSha256(ByteView key, ByteView data) {
    Digest digest{};
    unsigned int size = 0;
    if (key.size() > static_cast<std::size_t>(INT_MAX) ||
        HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), data.data(), data.size(), digest.data(), &size) ==
            nullptr ||
        size != Sha256Size) {
        clearErrors();
        throw std::runtime_error("[Crypto] HMAC-SHA256 failed");
    }
    return digest;
}

std::optional<Crypto::Bytes> Crypto::aes256CbcEncrypt(ByteView key, ByteView iv, ByteView plain) {
    auto out = runCipher(true, key, iv, plain);
    if (!out) {
        clearErrors();
        Log::error("[Crypto] AES-256-CBC encryption failed (key " + std::to_string(key.size()) + " bytes, IV " +
                   std::to_string(iv.size()) + " bytes).");
    }
    return out;
}

std::optional<Crypto::Bytes> Crypto::aes256CbcDecrypt(ByteView key, ByteView iv, ByteView cipher) {
    // Padding is always present, so a valid ciphertext is at least one whole block.
    if (cipher.empty() || cipher.size() % AesBlockSize != 0) return std::nullopt;
    auto out = runCipher(false, key, iv, cipher);
    if (!out) clearErrors();
    return out;
}

bool Crypto::randomBytes(std::span<std::uint8_t> out) {
    if (out.empty()) return true;
    if (out.size() > static_cast<std::size_t>(INT_MAX) || RAND_bytes(out.data(), static_cast<int>(out.size())) != 1) {
        clearErrors();
        Log::error("[Crypto] The random source could not give " + std::to_string(out.size()) + " bytes.");
        return false;
    }
    return true;
}

bool Crypto::constantTimeEquals(ByteView a, ByteView b) {
    if (a.size() != b.size()) return false;
    // An empty view may hold a null pointer, which is not handed on.
    if (a.empty()) return true;
    return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace engine
