/*
 * Checks the Crypto helpers against published answers, by round trips, and by feeding them input
 * they must refuse. Hex helpers turn the vectors into bytes and results back into text, so a
 * mismatch prints readably. The failure tests also capture the log: failed decryption must stay
 * silent, while failed encryption must log an error without showing the key.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/crypto/Crypto.h"
#include "engine/log/Log.h"

namespace {

using engine::Crypto;

// Reads two digits per byte. An odd last digit is dropped, so "abc" gives the single byte 0xab.
Crypto::Bytes fromHex(std::string_view hex) {
    Crypto::Bytes out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return out;
}

std::string toHex(Crypto::ByteView bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (uint8_t b : bytes) {
        // High half first, then low: 0xba becomes "ba". Output is lower case, so expected strings
        // must be too.
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

TEST(Crypto, Sha256KnownAnswers) {
    EXPECT_EQ(toHex(Crypto::sha256(Crypto::bytesOf("abc"))),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(toHex(Crypto::sha256(Crypto::bytesOf(""))),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

TEST(Crypto, HmacSha256KnownAnswer) {
    // The short-key case of the published HMAC-SHA256 test vectors.
    EXPECT_EQ(toHex(Crypto::hmacSha256(Crypto::bytesOf("Jefe"), Crypto::bytesOf("what do ya want for nothing?"))),
              "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
}

TEST(Crypto, Aes256CbcKnownAnswerAndPaddedRoundTrip) {
    const auto key = fromHex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
    const auto iv = fromHex("000102030405060708090a0b0c0d0e0f");
    const auto plain = fromHex("6bc1bee22e409f96e93d7e117393172a");
    const auto cipher = Crypto::aes256CbcEncrypt(key, iv, plain);
    ASSERT_TRUE(cipher);
    // A whole block of plain text gains a whole block of padding.
    ASSERT_EQ(cipher->size(), 32u);
    // The published vector has no padding, so only the first block is compared. The second holds
    // the encrypted padding.
    EXPECT_EQ(toHex(Crypto::ByteView(*cipher).first(16)), "f58c4c04d6e5f1ba779eabfb5f7bfbd6");
    const auto back = Crypto::aes256CbcDecrypt(key, iv, *cipher);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, plain);
}

TEST(Crypto, CiphertextSizeFollowsPadding) {
    const Crypto::Bytes key(32, 7), iv(16, 9);
    for (size_t n : {0u, 1u, 15u, 16u, 17u, 31u, 32u, 100u}) {
        const Crypto::Bytes plain(n, 'x');
        const auto cipher = Crypto::aes256CbcEncrypt(key, iv, plain);
        ASSERT_TRUE(cipher) << n;
        // Padding always adds 1 to 16 bytes: 15 bytes give 16, 16 give 32, and 100 give 112.
        EXPECT_EQ(cipher->size(), 16 * (n / 16 + 1)) << n;
        // A failed decryption would be an empty optional, which never equals plain, not even for n
        // = 0.
        EXPECT_EQ(Crypto::aes256CbcDecrypt(key, iv, *cipher), plain) << n;
    }
}

TEST(Crypto, DecryptGivesNothingForAnythingThatDoesNotDecrypt) {
    const Crypto::Bytes key(32, 1), iv(16, 2);
    // Fifteen bytes leave room for exactly one padding byte, 0x01, which the next step spoils.
    const auto cipher = *Crypto::aes256CbcEncrypt(key, iv, Crypto::bytesOf("fifteen bytes!!"));
    ASSERT_EQ(cipher.size(), 16u);
    // One block: the IV's last byte flips the padding byte 0x01 into 0x00, never valid.
    Crypto::Bytes badIv = iv;
    badIv[15] ^= 0x01;
    engine::LogCapture log;
    struct Case {
        const char* name;
        Crypto::Bytes key, iv, cipher;
    };
    // Each row spoils one argument and keeps the others valid, so a refusal points to that
    // argument.
    const Case cases[] = {
        {"bad padding", key, badIv, cipher},
        {"empty", key, iv, {}},
        {"not whole blocks", key, iv, Crypto::Bytes(cipher.begin(), cipher.end() - 1)},
        {"short key", Crypto::Bytes(16, 1), iv, cipher},
        {"short iv", key, Crypto::Bytes(8, 2), cipher},
    };
    for (const auto& c : cases) EXPECT_FALSE(Crypto::aes256CbcDecrypt(c.key, c.iv, c.cipher)) << c.name;
    EXPECT_EQ(log.entries().size(), 0u);
}

TEST(Crypto, EncryptRefusesWrongKeyOrIvSizesAndLogsNoKey) {
    engine::LogCapture log;
    // One byte short of the required 32. The repeated 0xAB makes a hex dump of the key easy to
    // find in the log.
    const Crypto::Bytes key(31, 0xAB), iv(16, 0);
    EXPECT_FALSE(Crypto::aes256CbcEncrypt(key, iv, Crypto::bytesOf("x")));
    EXPECT_FALSE(Crypto::aes256CbcEncrypt(Crypto::Bytes(32, 0), Crypto::Bytes(15, 0), Crypto::bytesOf("x")));
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "[Crypto] AES-256-CBC encryption failed"));
    EXPECT_FALSE(log.contains("abab"));
    EXPECT_FALSE(log.contains("ABAB"));
}

TEST(Crypto, RandomBytesAreFreshEachCall) {
    Crypto::Bytes a(16), b(16);
    ASSERT_TRUE(Crypto::randomBytes(a));
    ASSERT_TRUE(Crypto::randomBytes(b));
    EXPECT_NE(a, b);
    // An empty request counts as success.
    EXPECT_TRUE(Crypto::randomBytes(std::span<uint8_t>()));
}

TEST(Crypto, ConstantTimeEquals) {
    const Crypto::Bytes a{1, 2, 3}, same{1, 2, 3}, other{1, 2, 4}, longer{1, 2, 3, 4};
    EXPECT_TRUE(Crypto::constantTimeEquals(a, same));
    EXPECT_FALSE(Crypto::constantTimeEquals(a, other));
    // The shared first three bytes are equal, so this fails if the length is ignored.
    EXPECT_FALSE(Crypto::constantTimeEquals(a, longer));
    EXPECT_TRUE(Crypto::constantTimeEquals(Crypto::Bytes{}, Crypto::Bytes{}));
}

}  // namespace
