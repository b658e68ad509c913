#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "board/services/saves/GameLoadService.h"
#include "board/services/saves/strategies/AesEncryptedJsonStrategy.h"
#include "board/services/saves/strategies/JsonSerializeStrategy.h"
#include "board/services/saves/strategies/SaveEnvelopeSettings.h"
#include "engine/crypto/Crypto.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/DataDirectory.h"
#include "engine/log/Log.h"
#include "tests/board/save_services/SaveTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using namespace Blendora;
using Game::Services::Saves::Strategies::AesEncryptedJsonStrategy;
using Game::Services::Saves::Strategies::JsonSerializeStrategy;
using Game::Services::Saves::Strategies::SaveEnvelopeSettings;
using engine::Crypto;
using engine::LogLevel;

std::string bytesToString(const Crypto::Bytes& b) { return std::string(Crypto::textOf(b)); }

// Tag followed by payload. Copied byte by byte: g++ 12 at -O2 misreads a vector built from
// the 32-byte tag and then grown as an out-of-bounds copy.
template <class Tag>
Crypto::Bytes sealed(const Tag& tag, const Crypto::Bytes& payload) {
    Crypto::Bytes out;
    out.reserve(tag.size() + payload.size());
    for (auto b : tag) out.push_back(b);
    for (auto b : payload) out.push_back(b);
    return out;
}

// An envelope made by hand from the documented layout and keys.
Crypto::Bytes handMadeEnvelope(std::string_view text, std::string_view passPhrase, std::string_view integrityText,
                               const Crypto::Bytes& iv) {
    const auto aesKey = Crypto::sha256(Crypto::bytesOf(passPhrase));
    const auto macKey = Crypto::sha256(Crypto::bytesOf(integrityText));
    Crypto::Bytes payload = iv;
    const auto cipher = *Crypto::aes256CbcEncrypt(aesKey, iv, Crypto::bytesOf(text));
    payload.insert(payload.end(), cipher.begin(), cipher.end());
    return sealed(Crypto::hmacSha256(macKey, payload), payload);
}

// A payload under the right MAC key whose ciphertext does not decrypt.
Crypto::Bytes authenticatedGarbage(const Crypto::Bytes& payload) {
    const auto macKey = Crypto::sha256(Crypto::bytesOf(SaveEnvelopeSettings::DefaultIntegrityText));
    return sealed(Crypto::hmacSha256(macKey, payload), payload);
}

class EnvelopeStrategy : public ::testing::Test {
protected:
    void SetUp() override {
        engine::io::setDataDirectory(dir.path());
        strategy.Initialize();
    }
    void TearDown() override { engine::io::setDataDirectory({}); }

    fs::path saves() const { return dir.path() / "Saves"; }
    void writeRaw(const std::string& name, const std::string& bytes) {
        ASSERT_TRUE(engine::io::writeFileAtomic(saves() / name, bytes));
    }
    std::vector<std::string> keptAside(const std::string& name) const {
        std::vector<std::string> out;
        if (!fs::exists(saves())) return out;
        for (const auto& entry : fs::directory_iterator(saves()))
            if (entry.path().filename().string().rfind(name + ".corrupt-", 0) == 0)
                out.push_back(entry.path().filename().string());
        return out;
    }

    testing_support::TempDir dir;
    AesEncryptedJsonStrategy strategy;
};

TEST(SaveEnvelopeSettings, DefaultsHaveTheirFixedLengths) {
    EXPECT_EQ(SaveEnvelopeSettings::DefaultPassPhrase.size(), 44u);
    EXPECT_EQ(SaveEnvelopeSettings::DefaultIntegrityText.size(), 45u);
}

TEST_F(EnvelopeStrategy, SealedSizeFollowsTheTextLength) {
    const struct {
        size_t textBytes, fileBytes;
    } cases[] = {{0, 64}, {15, 64}, {16, 80}, {31, 80}, {32, 96}};
    for (const auto& c : cases) {
        const std::string text(c.textBytes, 'a');
        const auto sealed = AesEncryptedJsonStrategy::EncryptStringToBytes(text);
        ASSERT_TRUE(sealed);
        EXPECT_EQ(sealed->size(), c.fileBytes) << c.textBytes;
        EXPECT_EQ(AesEncryptedJsonStrategy::DecryptBytesToString(*sealed), text);
    }
}

TEST_F(EnvelopeStrategy, EveryWriteHasAFreshIvYetReadsBackTheSame) {
    const auto user = save_tests::sampleUser();
    ASSERT_TRUE(strategy.Save(user));
    const auto first = *engine::io::readFile(saves() / "user.dat");
    ASSERT_TRUE(strategy.Save(user));
    const auto second = *engine::io::readFile(saves() / "user.dat");
    EXPECT_NE(first.substr(0, 48), second.substr(0, 48));
    EXPECT_NE(first.substr(48), second.substr(48));
    EXPECT_EQ(AesEncryptedJsonStrategy::DecryptBytesToString(Crypto::bytesOf(first)),
              AesEncryptedJsonStrategy::DecryptBytesToString(Crypto::bytesOf(second)));
}

TEST_F(EnvelopeStrategy, LayoutIsTagThenIvThenCiphertextUnderTheSettingKeys) {
    const Crypto::Bytes iv(16, 0x5A);
    const std::string text = R"({"e":["kind-1"]})";
    const auto envelope = handMadeEnvelope(text, SaveEnvelopeSettings::DefaultPassPhrase,
                                           SaveEnvelopeSettings::DefaultIntegrityText, iv);
    EXPECT_EQ(AesEncryptedJsonStrategy::DecryptBytesToString(envelope), text);

    // Sealed under other texts: the tag does not match.
    engine::LogCapture log;
    const auto foreign = handMadeEnvelope(text, "another pass phrase", "another integrity text", iv);
    EXPECT_FALSE(AesEncryptedJsonStrategy::DecryptBytesToString(foreign));
    EXPECT_TRUE(log.contains(LogLevel::Error, "[AesEncryptedJsonStrategy] Security Alert: HMAC signature mismatch! "
                                              "Save file has been tampered with."));
}

TEST(EnvelopeThreads, TheClassWidePairWorksFromManyThreadsAtOnce) {
    std::vector<std::thread> threads;
    std::vector<int> good(8, 0);
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([t, &good] {
            for (int i = 0; i < 50; ++i) {
                const std::string text = "thread " + std::to_string(t) + " round " + std::to_string(i);
                const auto sealed = AesEncryptedJsonStrategy::EncryptStringToBytes(text);
                if (sealed && AesEncryptedJsonStrategy::DecryptBytesToString(*sealed) == text) ++good[t];
            }
        });
    for (auto& thread : threads) thread.join();
    for (int t = 0; t < 8; ++t) EXPECT_EQ(good[t], 50) << t;
}

TEST_F(EnvelopeStrategy, EachRecordTypeRoundTrips) {
    const auto user = save_tests::sampleUser();
    const auto field = save_tests::sampleField();
    save_tests::FakeInventory inventory;
    save_tests::FakeStock stock;
    save_tests::FakeEvolutions evolutions;
    const auto inv = *std::dynamic_pointer_cast<Game::Factories::Inventory::InventoryData>(inventory.GetData());
    const auto stk = *std::dynamic_pointer_cast<Game::ElementsStock::ElementsStockData>(stock.GetData());
    const auto evo = *std::dynamic_pointer_cast<Game::Evolutions::EvolutionsProgressData>(evolutions.GetData());
    Game::ElementsStock::ElementsStockData emptyStock;

    ASSERT_TRUE(strategy.Save(user));
    ASSERT_TRUE(strategy.Save(field));
    ASSERT_TRUE(strategy.Save(inv));
    ASSERT_TRUE(strategy.Save(evo));
    EXPECT_EQ(strategy.Load<Game::User::UserData>()->ToJsonText(), user.ToJsonText());
    EXPECT_EQ(strategy.Load<Game::Field::FieldData>()->ToJsonText(), field.ToJsonText());
    EXPECT_EQ(strategy.Load<Game::Factories::Inventory::InventoryData>()->ToJsonText(), inv.ToJsonText());
    EXPECT_EQ(strategy.Load<Game::Evolutions::EvolutionsProgressData>()->ToJsonText(), evo.ToJsonText());
    ASSERT_TRUE(strategy.Save(stk));
    EXPECT_EQ(strategy.Load<Game::ElementsStock::ElementsStockData>()->ToJsonText(), stk.ToJsonText());
    ASSERT_TRUE(strategy.Save(emptyStock));
    EXPECT_EQ(strategy.Load<Game::ElementsStock::ElementsStockData>()->ToJsonText(), R"({"e":null})");

    for (const char* name : {"user.dat", "field.dat", "inventory.dat", "stock.dat", "evoprogress.dat"})
        EXPECT_TRUE(fs::exists(saves() / name)) << name;
}

TEST_F(EnvelopeStrategy, MissingFileReadsAsNone) {
    engine::LogCapture log;
    EXPECT_FALSE(strategy.Load<Game::Field::FieldData>());
    EXPECT_TRUE(log.contains(LogLevel::Info, "[AesEncryptedJsonStrategy] No save found for field.dat."));
}

TEST_F(EnvelopeStrategy, OneFlippedBitAnywhereReadsAsNoneAndIsKeptAside) {
    ASSERT_TRUE(strategy.Save(save_tests::sampleUser()));
    const auto good = *engine::io::readFile(saves() / "user.dat");
    ASSERT_GE(good.size(), 64u);
    for (size_t i = 0; i < good.size(); ++i) {
        std::string bad = good;
        bad[i] = static_cast<char>(bad[i] ^ (1 << (i % 8)));
        writeRaw("user.dat", bad);
        engine::LogCapture log;
        EXPECT_FALSE(strategy.Load<Game::User::UserData>()) << "byte " << i;
        const auto errors = log.lines(LogLevel::Error);
        const auto warnings = log.lines(LogLevel::Warning);
        ASSERT_FALSE(errors.empty()) << "byte " << i;
        EXPECT_EQ(errors[0], "[AesEncryptedJsonStrategy] Security Alert: HMAC signature mismatch! Save file has been "
                             "tampered with.");
        ASSERT_FALSE(warnings.empty());
        EXPECT_EQ(warnings[0], "[AesEncryptedJsonStrategy] Integrity validation failed or save corrupted: user.dat");
        // Kept for inspection, not left to be overwritten by a fresh record.
        EXPECT_FALSE(fs::exists(saves() / "user.dat"));
        const auto aside = keptAside("user.dat");
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(*engine::io::readFile(saves() / aside[0]), bad);
        fs::remove(saves() / aside[0]);
    }
}

TEST_F(EnvelopeStrategy, ShortFilesReadAsNoneWithBothLines) {
    for (size_t length : {0u, 1u, 47u}) {
        writeRaw("user.dat", std::string(length, 'x'));
        engine::LogCapture log;
        EXPECT_FALSE(strategy.Load<Game::User::UserData>()) << length;
        const auto warnings = log.lines(LogLevel::Warning);
        ASSERT_GE(warnings.size(), 2u);
        EXPECT_EQ(warnings[0], "[AesEncryptedJsonStrategy] Invalid payload length.");
        EXPECT_EQ(warnings[1], "[AesEncryptedJsonStrategy] Integrity validation failed or save corrupted: user.dat");
        EXPECT_EQ(keptAside("user.dat").size(), 1u);
        fs::remove(saves() / keptAside("user.dat")[0]);
    }
}

TEST_F(EnvelopeStrategy, AnAuthenticFileThatDoesNotDecryptIsAnErrorNotAThrow) {
    // 48 bytes: a valid tag over an IV alone (no ciphertext); 63: not whole blocks.
    const struct {
        const char* name;
        size_t payloadBytes;
    } cases[] = {{"no ciphertext", 16}, {"partial block", 31}, {"bad padding", 32}};
    for (const auto& c : cases) {
        Crypto::Bytes payload(c.payloadBytes, 0x11);
        writeRaw("user.dat", bytesToString(authenticatedGarbage(payload)));
        engine::LogCapture log;
        std::optional<Game::User::UserData> loaded;
        EXPECT_NO_THROW(loaded = strategy.Load<Game::User::UserData>()) << c.name;
        EXPECT_FALSE(loaded) << c.name;
        EXPECT_TRUE(log.contains(LogLevel::Error, "[AesEncryptedJsonStrategy] Error deserializing user.dat: ")) << c.name;
        EXPECT_FALSE(log.contains("Security Alert")) << c.name;
        EXPECT_EQ(keptAside("user.dat").size(), 1u) << c.name;
        fs::remove(saves() / keptAside("user.dat")[0]);
        EXPECT_FALSE(AesEncryptedJsonStrategy::DecryptBytesToString(authenticatedGarbage(payload))) << c.name;
    }
}

TEST_F(EnvelopeStrategy, SealedTextThatIsNotJsonIsAnErrorAndNullIsNone) {
    writeRaw("user.dat", bytesToString(*AesEncryptedJsonStrategy::EncryptStringToBytes("not json {")));
    engine::LogCapture log;
    EXPECT_FALSE(strategy.Load<Game::User::UserData>());
    EXPECT_TRUE(log.contains(LogLevel::Error, "[AesEncryptedJsonStrategy] Error deserializing user.dat: "));
    EXPECT_FALSE(log.contains("not json"));  // the record's content stays out of the log
    EXPECT_EQ(keptAside("user.dat").size(), 1u);

    log.clear();
    writeRaw("field.dat", bytesToString(*AesEncryptedJsonStrategy::EncryptStringToBytes("null")));
    EXPECT_FALSE(strategy.Load<Game::Field::FieldData>());
    EXPECT_EQ(log.count(LogLevel::Error), 0u);
}

TEST_F(EnvelopeStrategy, AnEnvelopeCopiedOntoAnotherRecordPassesTheTagButNotTheType) {
    ASSERT_TRUE(strategy.Save(save_tests::sampleUser()));
    fs::copy_file(saves() / "user.dat", saves() / "evoprogress.dat");
    EXPECT_TRUE(strategy.LoadRecordText("evoprogress.dat"));
    engine::LogCapture log;
    // {"n":…,"e":7,…} has no "ep" list: the evolution record keeps its empty list.
    const auto evo = strategy.Load<Game::Evolutions::EvolutionsProgressData>();
    ASSERT_TRUE(evo);
    EXPECT_TRUE(evo->EvolutionsProgress().empty());
    EXPECT_FALSE(log.contains("Security Alert"));
}

TEST_F(EnvelopeStrategy, WriteFailureIsReported) {
    // A folder where the new file would go makes the rename fail.
    fs::create_directories(saves() / "user.dat");
    engine::LogCapture log;
    EXPECT_FALSE(strategy.Save(save_tests::sampleUser()));
    EXPECT_TRUE(log.contains(LogLevel::Error, "[AesEncryptedJsonStrategy] Failed to save UserData: "));
    fs::remove(saves() / "user.dat");

    // The Saves folder itself is a file.
    fs::remove_all(saves());
    { std::ofstream(saves()) << "x"; }
    log.clear();
    EXPECT_FALSE(strategy.Save(save_tests::sampleUser()));
    EXPECT_TRUE(log.contains(LogLevel::Error, "[AesEncryptedJsonStrategy] Failed to save UserData: "));
}

TEST_F(EnvelopeStrategy, MissingSavesFolderIsCreatedByTheFirstWrite) {
    ASSERT_FALSE(fs::exists(saves()));
    EXPECT_EQ(strategy.SaveDirectoryPath, saves());
    ASSERT_TRUE(strategy.Save(save_tests::sampleField()));
    EXPECT_TRUE(fs::is_regular_file(saves() / "field.dat"));
}

TEST_F(EnvelopeStrategy, RefusesFileNamesOutsideTheFolder) {
    engine::LogCapture log;
    for (const char* name : {"", "..", "../escape.dat", "a/b.dat"}) {
        EXPECT_FALSE(strategy.SaveRecordText("UserData", name, "{}")) << name;
        EXPECT_FALSE(strategy.LoadRecordText(name)) << name;
    }
    EXPECT_FALSE(fs::exists(dir.path() / "escape.dat"));
    EXPECT_TRUE(log.contains(LogLevel::Error, "[AesEncryptedJsonStrategy] Refused the record file name"));
}

TEST_F(EnvelopeStrategy, NoKeyOrSettingTextEverReachesTheLog) {
    engine::LogCapture log;
    Game::Services::Saves::GameLoadService load;
    // A full cycle with every failure path.
    ASSERT_TRUE(strategy.Save(save_tests::sampleUser()));
    EXPECT_TRUE(strategy.Load<Game::User::UserData>());
    auto bytes = *engine::io::readFile(saves() / "user.dat");
    bytes[40] ^= 1;
    writeRaw("user.dat", bytes);
    EXPECT_FALSE(strategy.Load<Game::User::UserData>());
    writeRaw("user.dat", "short");
    EXPECT_FALSE(strategy.Load<Game::User::UserData>());
    writeRaw("user.dat", bytesToString(authenticatedGarbage(Crypto::Bytes(32, 3))));
    EXPECT_FALSE(strategy.Load<Game::User::UserData>());
    EXPECT_FALSE(strategy.Load<Game::Field::FieldData>());
    EXPECT_FALSE(load.LoadRecordText("user.dat"));  // no strategy bound

    auto hex = [](const Crypto::Digest& d) {
        static const char* digits = "0123456789abcdef";
        std::string out;
        for (auto b : d) {
            out += digits[b >> 4];
            out += digits[b & 15];
        }
        return out;
    };
    const std::string pass(SaveEnvelopeSettings::DefaultPassPhrase), integrity(SaveEnvelopeSettings::DefaultIntegrityText);
    const auto aesKey = Crypto::sha256(Crypto::bytesOf(pass));
    const auto macKey = Crypto::sha256(Crypto::bytesOf(integrity));
    const std::string forbidden[] = {pass, integrity, hex(aesKey), hex(macKey),
                                     std::string(Crypto::textOf(aesKey)), std::string(Crypto::textOf(macKey))};
    ASSERT_GT(log.entries().size(), 5u);
    for (const auto& entry : log.entries())
        for (const auto& secret : forbidden) EXPECT_EQ(entry.text.find(secret), std::string::npos) << entry.text;
}

TEST_F(EnvelopeStrategy, LoadServiceReadsThroughTheStrategy) {
    ASSERT_TRUE(strategy.Save(save_tests::sampleUser()));
    Blendora::SimpleDI::DiContainer::Clear();
    Blendora::SimpleDI::DiContainer::RegisterInstance<Game::Services::Saves::Strategies::ISerializeStrategy>(strategy);
    Blendora::SimpleDI::DiContainer::RegisterInterfacesFor<Game::Services::Saves::GameLoadService>().AsSingleton();
    Blendora::SimpleDI::DiContainer::PostProcess();
    auto* load = Blendora::SimpleDI::DiContainer::Get<Core::Services::IGameLoadService>();
    ASSERT_NE(load, nullptr);
    const auto user = load->Load<Game::User::UserData>();
    ASSERT_TRUE(user);
    EXPECT_EQ(user->ToJsonText(), save_tests::sampleUser().ToJsonText());
    EXPECT_FALSE(load->Load<Game::Field::FieldData>());
    Blendora::SimpleDI::DiContainer::Clear();
}

TEST_F(EnvelopeStrategy, PlainJsonStrategyWritesReadableText) {
    JsonSerializeStrategy plain;
    plain.Initialize();
    engine::LogCapture log;
    EXPECT_FALSE(plain.Load<Game::User::UserData>());
    EXPECT_TRUE(log.contains(LogLevel::Info, "There is no saved user.dat found."));
    ASSERT_TRUE(plain.Save(save_tests::sampleUser()));
    EXPECT_EQ(*engine::io::readFile(saves() / "user.dat"), save_tests::sampleUser().ToJsonText());
    EXPECT_EQ(plain.Load<Game::User::UserData>()->ToJsonText(), save_tests::sampleUser().ToJsonText());
}

}  // namespace
