/*
 * Exercises the encrypted save format and the strategy that reads and writes it, using real files
 * in a temporary data directory. A test typically seals or forges some bytes, puts them in the
 * Saves folder, loads them as a record type, then checks three things together: the result, the
 * log lines and what became of the file. Files whose content is unusable are renamed aside, while
 * files that cannot be read at all stay put and block later saves of that record. The closing
 * tests cover the load service on top of the strategy and the plain JSON variant.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <thread>

#include "board/services/saves/GameLoadService.h"
#include "board/services/saves/strategies/AesEncryptedJsonStrategy.h"
#include "board/services/saves/strategies/JsonSerializeStrategy.h"
#include "board/services/saves/strategies/SaveEnvelopeSettings.h"
#include "core/di/DiContainer.h"
#include "engine/crypto/Crypto.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/DataDirectory.h"
#include "engine/log/Log.h"
#include "tests/board/save_services/SaveTestSupport.h"
#include "tests/support/Globals.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using namespace Blendora;
using Game::Services::Saves::Strategies::AesEncryptedJsonStrategy;
using Game::Services::Saves::Strategies::JsonSerializeStrategy;
using Game::Services::Saves::Strategies::SaveEnvelopeSettings;
using engine::Crypto;
using engine::LogLevel;

// Turns envelope bytes into the string that writeRaw takes; zero bytes survive because the length
// travels with the view.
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
    // Neither text is used as a key directly: each is hashed with SHA-256 to a 32-byte key, one
    // for the cipher and one for the tag.
    const auto aesKey = Crypto::sha256(Crypto::bytesOf(passPhrase));
    const auto macKey = Crypto::sha256(Crypto::bytesOf(integrityText));
    // The payload is the IV followed by the ciphertext, and the tag is computed over both.
    // Changing the IV therefore breaks the tag just as changing the ciphertext does. The IV must
    // be 16 bytes, one AES block.
    Crypto::Bytes payload = iv;
    const auto cipher = *Crypto::aes256CbcEncrypt(aesKey, iv, Crypto::bytesOf(text));
    payload.insert(payload.end(), cipher.begin(), cipher.end());
    return sealed(Crypto::hmacSha256(macKey, payload), payload);
}

// A payload under the right MAC key whose ciphertext does not decrypt.
Crypto::Bytes authenticatedGarbage(const Crypto::Bytes& payload) {
    // Only the tag has to be right here. It lets the bytes pass the integrity check, so a failure
    // must come from the steps after it.
    const auto macKey = Crypto::sha256(Crypto::bytesOf(SaveEnvelopeSettings::DefaultIntegrityText));
    return sealed(Crypto::hmacSha256(macKey, payload), payload);
}

// Gives each test its own data directory and a strategy already initialized on it. Nothing is on
// disk yet when a test body begins: the Saves folder appears with the first write.
class EnvelopeStrategy : public testing_support::FreshGlobals {
protected:
    void SetUp() override {
        FreshGlobals::SetUp();
        // The directory has to be set before Initialize, so that the strategy's folder lies inside
        // this test's temporary directory and not wherever an earlier setting pointed.
        engine::io::setDataDirectory(dir.path());
        strategy.Initialize();
    }

    fs::path saves() const { return dir.path() / "Saves"; }
    // Puts bytes in place without sealing them, past the strategy. Several tests call it before
    // any save, so it relies on the atomic write to create the Saves folder. A failed assertion
    // here leaves only this helper, not the calling test.
    void writeRaw(const std::string& name, const std::string& bytes) {
        ASSERT_TRUE(engine::io::writeFileAtomic(saves() / name, bytes));
    }
    // Returns bare file names, in whatever order the directory yields them, so callers compare
    // counts or sets and not positions. The folder check comes first because iterating a directory
    // that does not exist throws.
    std::vector<std::string> keptAside(const std::string& name) const {
        std::vector<std::string> out;
        if (!fs::exists(saves())) return out;
        for (const auto& entry : fs::directory_iterator(saves()))
            if (entry.path().filename().string().rfind(name + ".corrupt-", 0) == 0)
                out.push_back(entry.path().filename().string());
        return out;
    }

    // Declared before the strategy, so the directory is destroyed after it.
    testing_support::TempDir dir;
    AesEncryptedJsonStrategy strategy;
};

// The keys are derived from these texts, so an edit to either would leave files sealed earlier
// unreadable. The lengths catch an accidental cut or an added character, though not a swap of one
// character for another.
TEST(SaveEnvelopeSettings, DefaultsHaveTheirFixedLengths) {
    EXPECT_EQ(SaveEnvelopeSettings::DefaultPassPhrase.size(), 44u);
    EXPECT_EQ(SaveEnvelopeSettings::DefaultIntegrityText.size(), 45u);
}

TEST_F(EnvelopeStrategy, SealedSizeFollowsTheTextLength) {
    // The file is 32 bytes of tag, 16 of IV and the padded text. Padding adds 1 to 16 bytes, so a
    // text that already fills its blocks gains a whole one: 15 bytes pad to 16 and give 48 + 16 =
    // 64, while 16 bytes pad to 32 and give 48 + 32 = 80.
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
    // The first 48 bytes are tag and IV, the rest is ciphertext. With the same text and keys, only
    // a new IV can make the ciphertext differ between the two writes.
    EXPECT_NE(first.substr(0, 48), second.substr(0, 48));
    EXPECT_NE(first.substr(48), second.substr(48));
    EXPECT_EQ(AesEncryptedJsonStrategy::DecryptBytesToString(Crypto::bytesOf(first)),
              AesEncryptedJsonStrategy::DecryptBytesToString(Crypto::bytesOf(second)));
}

// Builds the envelope independently of EncryptStringToBytes. A round trip alone would still pass
// if writer and reader changed the layout or key derivation together; this would not.
TEST_F(EnvelopeStrategy, LayoutIsTagThenIvThenCiphertextUnderTheSettingKeys) {
    const Crypto::Bytes iv(16, 0x5A);
    const std::string text = R"({"e":["kind-1"]})";
    const auto envelope = handMadeEnvelope(text, SaveEnvelopeSettings::DefaultPassPhrase,
                                           SaveEnvelopeSettings::DefaultIntegrityText, iv);
    EXPECT_EQ(AesEncryptedJsonStrategy::DecryptBytesToString(envelope), text);

    // Sealed under other texts: the tag does not match.
    engine::LogCapture log;
    // Both texts differ, so decryption would fail as well. The log line shows that the tag is
    // judged first and ends the attempt.
    const auto foreign = handMadeEnvelope(text, "another pass phrase", "another integrity text", iv);
    EXPECT_FALSE(AesEncryptedJsonStrategy::DecryptBytesToString(foreign));
    EXPECT_TRUE(log.contains(LogLevel::Error, "[AesEncryptedJsonStrategy] Security Alert: HMAC signature mismatch! "
                                              "Save file has been tampered with."));
}

TEST(EnvelopeThreads, TheClassWidePairWorksFromManyThreadsAtOnce) {
    std::vector<std::thread> threads;
    // One int per thread: the threads write to different elements, so the counters need no lock.
    // The elements must stay separate objects, which a vector<bool> would not give.
    std::vector<int> good(8, 0);
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([t, &good] {
            for (int i = 0; i < 50; ++i) {
                // The text is different for each thread and round, so a result mixed up between
                // threads would not compare equal.
                const std::string text = "thread " + std::to_string(t) + " round " + std::to_string(i);
                const auto sealed = AesEncryptedJsonStrategy::EncryptStringToBytes(text);
                if (sealed && AesEncryptedJsonStrategy::DecryptBytesToString(*sealed) == text) ++good[t];
            }
        });
    // All threads are joined before the counters are read; the joins make the counts visible here.
    // The expectations also stay on the main thread.
    for (auto& thread : threads) thread.join();
    for (int t = 0; t < 8; ++t) EXPECT_EQ(good[t], 50) << t;
}

TEST_F(EnvelopeStrategy, EachRecordTypeRoundTrips) {
    const auto user = save_tests::sampleUser();
    const auto field = save_tests::sampleField();
    save_tests::FakeInventory inventory;
    save_tests::FakeStock stock;
    save_tests::FakeEvolutions evolutions;
    // Save and Load pick the record by its concrete type, while the fakes return interface
    // pointers, hence the casts. Dereferencing relies on each fake handing out exactly that type.
    const auto inv = *std::dynamic_pointer_cast<Game::Factories::Inventory::InventoryData>(inventory.GetData());
    const auto stk = *std::dynamic_pointer_cast<Game::ElementsStock::ElementsStockData>(stock.GetData());
    const auto evo = *std::dynamic_pointer_cast<Game::Evolutions::EvolutionsProgressData>(evolutions.GetData());
    Game::ElementsStock::ElementsStockData emptyStock;

    ASSERT_TRUE(strategy.Save(user));
    ASSERT_TRUE(strategy.Save(field));
    ASSERT_TRUE(strategy.Save(inv));
    ASSERT_TRUE(strategy.Save(evo));
    // Comparing the JSON text covers all the fields a record writes without needing an equality
    // operator on the record types.
    EXPECT_EQ(strategy.Load<Game::User::UserData>()->ToJsonText(), user.ToJsonText());
    EXPECT_EQ(strategy.Load<Game::Field::FieldData>()->ToJsonText(), field.ToJsonText());
    EXPECT_EQ(strategy.Load<Game::Factories::Inventory::InventoryData>()->ToJsonText(), inv.ToJsonText());
    EXPECT_EQ(strategy.Load<Game::Evolutions::EvolutionsProgressData>()->ToJsonText(), evo.ToJsonText());
    ASSERT_TRUE(strategy.Save(stk));
    EXPECT_EQ(strategy.Load<Game::ElementsStock::ElementsStockData>()->ToJsonText(), stk.ToJsonText());
    // Overwrites the stock record saved just before. A stock that was never filled writes null for
    // its list, not an empty array, and must still load as a stock record.
    ASSERT_TRUE(strategy.Save(emptyStock));
    EXPECT_EQ(strategy.Load<Game::ElementsStock::ElementsStockData>()->ToJsonText(), R"({"e":null})");

    // Pins the names on disk: renaming one would make existing saves look absent at the next
    // start.
    for (const char* name : {"user.dat", "field.dat", "inventory.dat", "stock.dat", "evoprogress.dat"})
        EXPECT_TRUE(fs::exists(saves() / name)) << name;
}

// Having no file is the normal state of a first start, so it is logged as information and not as
// an error.
TEST_F(EnvelopeStrategy, MissingFileReadsAsNone) {
    engine::LogCapture log;
    EXPECT_FALSE(strategy.Load<Game::Field::FieldData>());
    EXPECT_TRUE(log.contains(LogLevel::Info, "[AesEncryptedJsonStrategy] No save found for field.dat."));
}

TEST_F(EnvelopeStrategy, OneFlippedBitAnywhereReadsAsNoneAndIsKeptAside) {
    ASSERT_TRUE(strategy.Save(save_tests::sampleUser()));
    const auto good = *engine::io::readFile(saves() / "user.dat");
    // 64 bytes is the smallest envelope: tag, IV and one cipher block. This makes sure the loop
    // below reaches all three regions.
    ASSERT_GE(good.size(), 64u);
    for (size_t i = 0; i < good.size(); ++i) {
        std::string bad = good;
        // One bit per byte, moving through the bit positions: byte 0 flips bit 0, byte 9 flips bit
        // 1, byte 15 flips bit 7. Over the whole file each region gets flips in high and low bits.
        bad[i] = static_cast<char>(bad[i] ^ (1 << (i % 8)));
        writeRaw("user.dat", bad);
        engine::LogCapture log;
        EXPECT_FALSE(strategy.Load<Game::User::UserData>()) << "byte " << i;
        const auto errors = log.lines(LogLevel::Error);
        const auto warnings = log.lines(LogLevel::Warning);
        ASSERT_FALSE(errors.empty()) << "byte " << i;
        // The first error is the tag mismatch wherever the flip lies, so a damaged IV or
        // ciphertext is caught before decryption is tried.
        EXPECT_EQ(errors[0], "[AesEncryptedJsonStrategy] Security Alert: HMAC signature mismatch! Save file has been "
                             "tampered with.");
        ASSERT_FALSE(warnings.empty());
        EXPECT_EQ(warnings[0], "[AesEncryptedJsonStrategy] Integrity validation failed or save corrupted: user.dat");
        // Kept for inspection, not left to be overwritten by a fresh record.
        EXPECT_FALSE(fs::exists(saves() / "user.dat"));
        const auto aside = keptAside("user.dat");
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(*engine::io::readFile(saves() / aside[0]), bad);
        // Cleared each round, so that the count of exactly one kept file belongs to the current
        // byte.
        fs::remove(saves() / aside[0]);
    }
}

TEST_F(EnvelopeStrategy, ShortFilesReadAsNoneWithBothLines) {
    // 47 is the longest length that cannot hold a 32-byte tag and a 16-byte IV. From 48 bytes on
    // the tag is checked, which the next test covers.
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
        // The payload counts the IV: 16 leaves no ciphertext, 31 leaves 15 bytes, which is not a
        // whole block, and 32 leaves one whole block that decrypts to invalid padding.
        const char* name;
        size_t payloadBytes;
    } cases[] = {{"no ciphertext", 16}, {"partial block", 31}, {"bad padding", 32}};
    for (const auto& c : cases) {
        Crypto::Bytes payload(c.payloadBytes, 0x11);
        writeRaw("user.dat", bytesToString(authenticatedGarbage(payload)));
        engine::LogCapture log;
        // Declared outside the macro so that the result can still be checked after the no-throw
        // statement.
        std::optional<Game::User::UserData> loaded;
        EXPECT_NO_THROW(loaded = strategy.Load<Game::User::UserData>()) << c.name;
        EXPECT_FALSE(loaded) << c.name;
        EXPECT_TRUE(log.contains(LogLevel::Error, "[AesEncryptedJsonStrategy] Error deserializing user.dat: ")) << c.name;
        // The tag was valid, so the failure must not be reported as a signature mismatch; the two
        // causes stay distinguishable in the log.
        EXPECT_FALSE(log.contains("Security Alert")) << c.name;
        EXPECT_EQ(keptAside("user.dat").size(), 1u) << c.name;
        fs::remove(saves() / keptAside("user.dat")[0]);
        EXPECT_FALSE(AesEncryptedJsonStrategy::DecryptBytesToString(authenticatedGarbage(payload))) << c.name;
    }
}

TEST_F(EnvelopeStrategy, SealedTextThatIsNotJsonIsAnErrorAndKeptAside) {
    // Sealed by the strategy itself, so tag, decryption and padding all succeed and only the JSON
    // parse can fail.
    writeRaw("user.dat", bytesToString(*AesEncryptedJsonStrategy::EncryptStringToBytes("not json {")));
    engine::LogCapture log;
    EXPECT_FALSE(strategy.Load<Game::User::UserData>());
    EXPECT_TRUE(log.contains(LogLevel::Error, "[AesEncryptedJsonStrategy] Error deserializing user.dat: "));
    EXPECT_FALSE(log.contains("not json"));  // the record's content stays out of the log
    EXPECT_EQ(keptAside("user.dat").size(), 1u);
}

// An authentic envelope whose JSON is no record of the file's type holds no progress of that
// record: it is kept aside like any unusable file, so the fresh record does not destroy it.
TEST_F(EnvelopeStrategy, AuthenticJsonOfTheWrongShapeIsAnErrorAndKeptAside) {
    const auto user = save_tests::sampleUser().ToJsonText();
    const auto field = save_tests::sampleField().ToJsonText();
    save_tests::FakeInventory inventory;
    save_tests::FakeEvolutions evolutions;
    const auto inv =
        std::dynamic_pointer_cast<Game::Factories::Inventory::InventoryData>(inventory.GetData())->ToJsonText();
    const auto evo =
        std::dynamic_pointer_cast<Game::Evolutions::EvolutionsProgressData>(evolutions.GetData())->ToJsonText();
    using Loads = std::function<bool(AesEncryptedJsonStrategy&)>;
    // Load is a template on the record type, so each type needs its own callable before the cases
    // can share one table.
    const Loads loadsUser = [](AesEncryptedJsonStrategy& s) { return s.Load<Game::User::UserData>().has_value(); };
    const Loads loadsField = [](AesEncryptedJsonStrategy& s) { return s.Load<Game::Field::FieldData>().has_value(); };
    const Loads loadsInventory = [](AesEncryptedJsonStrategy& s) {
        return s.Load<Game::Factories::Inventory::InventoryData>().has_value();
    };
    const Loads loadsEvolutions = [](AesEncryptedJsonStrategy& s) {
        return s.Load<Game::Evolutions::EvolutionsProgressData>().has_value();
    };
    // The loader must match the record type that belongs to the file; the JSON is what does not
    // fit.
    struct Case {
        const char* what;
        std::string file;
        std::string json;
        Loads loads;
    };
    const Case cases[] = {
        {"the user record in the evolution file", "evoprogress.dat", user, loadsEvolutions},
        {"the evolution record in the user file", "user.dat", evo, loadsUser},
        {"the board record in the inventory file", "inventory.dat", field, loadsInventory},
        {"the inventory record in the board file", "field.dat", inv, loadsField},
        {"the user record in the board file", "field.dat", user, loadsField},
        {"a list", "user.dat", "[]", loadsUser},
        {"null", "field.dat", "null", loadsField},
        {"a number", "user.dat", "7", loadsUser},
        {"an empty object", "evoprogress.dat", "{}", loadsEvolutions},
        {"a member of the wrong kind", "user.dat",
         R"({"n":"Ana","e":"full","s":0,"h":0,"sp":0,"l":1,"ex":0,"er":-1})", loadsUser},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Sealed with the proper keys, so that shape is the only thing wrong with the file. Kept
        // for the later comparison because sealing again would use a new IV and give other bytes.
        const std::string sealedText = bytesToString(*AesEncryptedJsonStrategy::EncryptStringToBytes(c.json));
        writeRaw(c.file, sealedText);
        engine::LogCapture log;
        EXPECT_FALSE(c.loads(strategy));
        EXPECT_TRUE(log.contains(LogLevel::Error, "[AesEncryptedJsonStrategy] Error deserializing " + c.file + ": "));
        EXPECT_FALSE(log.contains("Security Alert"));
        EXPECT_FALSE(fs::exists(saves() / c.file));
        const auto aside = keptAside(c.file);
        ASSERT_EQ(aside.size(), 1u);
        // The file is kept byte for byte, still sealed, and not rewritten from what was decoded.
        EXPECT_EQ(*engine::io::readFile(saves() / aside[0]), sealedText);
        fs::remove(saves() / aside[0]);
    }
    // A record of the right type with keys it does not know still reads, as records always have.
    writeRaw("user.dat", bytesToString(*AesEncryptedJsonStrategy::EncryptStringToBytes(
                             R"({"n":"Ana","e":1,"s":2,"h":3,"sp":4,"l":5,"ex":6,"er":-1,"later":true})")));
    // The extra key "later" is ignored while the known ones are read: "l":5 comes back as Level()
    // 5. A stricter shape check must not start rejecting unknown keys.
    const auto read = strategy.Load<Game::User::UserData>();
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Level(), 5);
    EXPECT_TRUE(keptAside("user.dat").empty());
}

TEST_F(EnvelopeStrategy, TheStartUpLoadKeepsAsideARecordOfTheWrongShapeToo) {
    ASSERT_TRUE(strategy.Save(save_tests::sampleUser()));
    // Nothing in the envelope names its record, so a copy under another file name still passes the
    // tag check. The shape check is what rejects it.
    fs::copy_file(saves() / "user.dat", saves() / "evoprogress.dat");
    // The strategy is registered before the load service is resolved, since the service reads
    // through whichever strategy the container holds.
    Blendora::SimpleDI::DiContainer::RegisterInstance<Game::Services::Saves::Strategies::ISerializeStrategy>(strategy);
    Blendora::SimpleDI::DiContainer::RegisterInterfacesFor<Game::Services::Saves::GameLoadService>().AsSingleton();
    Blendora::SimpleDI::DiContainer::PostProcess();
    auto* load = Blendora::SimpleDI::DiContainer::Get<Core::Services::IGameLoadService>();
    engine::LogCapture log;
    EXPECT_FALSE(load->Load<Game::Evolutions::EvolutionsProgressData>());
    EXPECT_TRUE(log.contains(LogLevel::Error, "[AesEncryptedJsonStrategy] Error deserializing evoprogress.dat: "));
    EXPECT_EQ(keptAside("evoprogress.dat").size(), 1u);
    // Rejecting the evolution file leaves the user record, whose bytes are the same, fully
    // loadable.
    EXPECT_TRUE(load->Load<Game::User::UserData>());
}

// Binding creates an entry in the file system that outlives the closed descriptor, which leaves
// something in the record's place that cannot be opened as a file.
void makeSocket(const fs::path& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address structure holds only a short path, roughly a hundred bytes. Without this check
    // snprintf would cut a long one and the socket would appear under another name.
    ASSERT_LT(path.string().size(), sizeof address.sun_path);
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << path;
    ::close(fd);
}

// Something in the file's place that cannot be read at all: nothing is known of what it holds,
// so it stays where it is and the game does not write over it.
TEST_F(EnvelopeStrategy, AFileThatCannotBeReadIsLeftInPlaceAndNotWrittenOver) {
    // Each case pairs a way to block the path with a check that the same thing is still there. The
    // folder holds a subfolder, so the check also notices if its contents were lost.
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
        std::function<bool(const fs::path&)> stillThere;
    };
    const Case cases[] = {
        {"a folder", [](const fs::path& p) { fs::create_directories(p / "inside"); },
         [](const fs::path& p) { return fs::is_directory(p / "inside"); }},
        {"a socket", makeSocket, [](const fs::path& p) { return fs::is_socket(p); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new strategy for each case, so that nothing one object remembers about an unreadable
        // file carries over to the next.
        AesEncryptedJsonStrategy fresh;
        fresh.Initialize();
        fs::create_directories(saves());
        c.make(saves() / "user.dat");
        engine::LogCapture log;
        EXPECT_FALSE(fresh.Load<Game::User::UserData>());
        EXPECT_TRUE(log.contains(LogLevel::Error, "[AesEncryptedJsonStrategy] Error deserializing user.dat: the file "
                                                  "could not be read"));
        EXPECT_TRUE(keptAside("user.dat").empty());
        EXPECT_TRUE(c.stillThere(saves() / "user.dat"));

        // The fresh record the start-up builds is not written over it, and that is said once.
        log.clear();
        EXPECT_FALSE(fresh.Save(save_tests::sampleUser()));
        EXPECT_FALSE(fresh.Save(save_tests::sampleUser()));
        EXPECT_TRUE(c.stillThere(saves() / "user.dat"));
        EXPECT_EQ(log.lines(LogLevel::Error).size(), 1u);
        EXPECT_TRUE(log.contains(LogLevel::Error, "[AesEncryptedJsonStrategy] Failed to save UserData: user.dat could "
                                                  "not be read at start"));
        // The other records are saved as ever.
        EXPECT_TRUE(fresh.Save(save_tests::sampleField()));
        // Removes the blocking entry along with the saved board record, so the next case can put
        // its own thing at the same path.
        fs::remove_all(saves());
    }
}

// Permissions do not bind the superuser, so as root the game runs in a child that gives its
// rights up first, in a folder it may write to, over a record it may not read.
TEST_F(EnvelopeStrategy, ARecordWeMayNotReadIsNotWrittenOver) {
    ASSERT_TRUE(strategy.Save(save_tests::sampleUser()));
    const auto original = *engine::io::readFile(saves() / "user.dat");
    const bool root = ::geteuid() == 0;
    // The child may run under another user id, so the temporary directory and the Saves folder are
    // opened to all. A writable folder is also what gives the test its point: replacing a file by
    // rename needs rights on the folder, not on the file, so only the strategy's own refusal
    // protects the record.
    fs::permissions(dir.path(), fs::perms::all);
    fs::permissions(saves(), fs::perms::all);
    // As root the child becomes another user, so owner-only rights already shut it out. Otherwise
    // parent and child are the same owner and all rights have to go.
    fs::permissions(saves() / "user.dat", root ? fs::perms::owner_read | fs::perms::owner_write : fs::perms::none);
    // Exit codes: 0 refused and not written, 2 no privileges to drop, 3 it loaded, 4 it saved.
    const pid_t child = ::fork();
    if (child == 0) {
        // The group goes first: once the user id is no longer root, the process may not change its
        // group any more.
        if (root && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
        engine::Log::setConsoleEnabled(false);
        AesEncryptedJsonStrategy game;
        game.Initialize();
        // The load has to come before the save, because the refusal to write rests on the earlier
        // failed read. The child leaves through _exit, which runs no destructors, so it does not
        // delete the temporary directory the parent is still using.
        if (game.Load<Game::User::UserData>()) ::_exit(3);
        if (game.Save(save_tests::sampleUser())) ::_exit(4);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // Gives the owner access again, otherwise a parent that is not root could not read the record
    // back for the comparison.
    fs::permissions(saves() / "user.dat", fs::perms::owner_read | fs::perms::owner_write);
    // A child killed by a signal has no exit code, so this is checked before the code is read.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(*engine::io::readFile(saves() / "user.dat"), original);
    EXPECT_TRUE(keptAside("user.dat").empty());
}

TEST_F(EnvelopeStrategy, AFileLargerThanAnyRecordIsRefusedUnreadAndKeptAside) {
    fs::create_directories(saves());
    // Sparse: its size says 16 MiB and a byte, but it takes no room and is never read.
    {
        const int fd = ::open((saves() / "field.dat").c_str(), O_WRONLY | O_CREAT, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(AesEncryptedJsonStrategy::MaxRecordBytes + 1)), 0);
        ::close(fd);
    }
    // A device has no size and no end: the read stops at the limit.
    fs::create_symlink("/dev/zero", saves() / "user.dat");
    engine::LogCapture log;
    EXPECT_FALSE(strategy.Load<Game::Field::FieldData>());
    EXPECT_FALSE(strategy.Load<Game::User::UserData>());
    for (const char* name : {"field.dat", "user.dat"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(log.contains(LogLevel::Error, std::string("[AesEncryptedJsonStrategy] Error deserializing ") +
                                                      name + ": the file is larger than any record (16 MiB)"));
        // Looks at the entry itself without following a link, so a link left behind would be
        // noticed whatever it points to.
        EXPECT_FALSE(fs::exists(fs::symlink_status(saves() / name)));
        EXPECT_EQ(keptAside(name).size(), 1u);
    }
    ASSERT_EQ(keptAside("user.dat").size(), 1u);
    // The link was renamed, not followed: what is kept aside is still a link, and its target was
    // not copied.
    EXPECT_TRUE(fs::is_symlink(saves() / keptAside("user.dat")[0]));
    // The fresh records are written in their place.
    EXPECT_TRUE(strategy.Save(save_tests::sampleUser()));
    EXPECT_TRUE(strategy.Load<Game::User::UserData>());
}

TEST_F(EnvelopeStrategy, OnlyTheNewestFilesKeptAsideStayPerRecord) {
    std::vector<std::string> bad;
    // Set aside before any of the user files, which makes it the oldest. A limit counted over the
    // whole folder would drop it first.
    writeRaw("stock.dat", "bad stock file");
    EXPECT_FALSE(strategy.Load<Game::ElementsStock::ElementsStockData>());
    for (int i = 0; i < 6; ++i) {
        // Numbered contents tell the kept files apart without relying on their names.
        bad.push_back("bad user file " + std::to_string(i));
        writeRaw("user.dat", bad.back());
        EXPECT_FALSE(strategy.Load<Game::User::UserData>());
    }
    auto aside = keptAside("user.dat");
    ASSERT_EQ(aside.size(), AesEncryptedJsonStrategy::KeptAsidePerRecord);
    std::set<std::string> contents;
    for (const auto& name : aside) contents.insert(*engine::io::readFile(saves() / name));
    // Of the six files 0 to 5 the last three survive, which fixes the limit at three and shows
    // that the oldest go first. A set is used because the directory gives no order.
    EXPECT_EQ(contents, (std::set<std::string>{bad[3], bad[4], bad[5]}));
    EXPECT_EQ(keptAside("stock.dat").size(), 1u) << "each record has its own files";
}

TEST_F(EnvelopeStrategy, TemporaryFilesOfAnInterruptedRunAreRemovedAtStart) {
    writeRaw("user.dat", "kept");
    // The two leftovers have differently built suffixes, so the clean-up cannot depend on one
    // exact form of what follows ".tmp-".
    writeRaw(".user.dat.tmp-4242-0", "left by a run that died mid-write");
    writeRaw(".field.dat.tmp-17-3a9f-2", "and another");
    writeRaw("notes.txt", "not ours to remove");
    // The fixture's strategy was initialized before these files existed; a second one plays the
    // part of the next start.
    AesEncryptedJsonStrategy next;
    next.Initialize();
    EXPECT_FALSE(fs::exists(saves() / ".user.dat.tmp-4242-0"));
    EXPECT_FALSE(fs::exists(saves() / ".field.dat.tmp-17-3a9f-2"));
    // The content "kept" is no valid envelope, yet the file stays: Initialize removes leftovers
    // and does not judge records.
    EXPECT_TRUE(fs::exists(saves() / "user.dat"));
    EXPECT_TRUE(fs::exists(saves() / "notes.txt"));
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
    // Both halves expect the same message, so the first one has to be cleared or it would satisfy
    // the second check.
    log.clear();
    EXPECT_FALSE(strategy.Save(save_tests::sampleUser()));
    EXPECT_TRUE(log.contains(LogLevel::Error, "[AesEncryptedJsonStrategy] Failed to save UserData: "));
}

TEST_F(EnvelopeStrategy, MissingSavesFolderIsCreatedByTheFirstWrite) {
    // Shows that Initialize alone, which SetUp has already run, creates no folder.
    ASSERT_FALSE(fs::exists(saves()));
    EXPECT_EQ(strategy.SaveDirectoryPath, saves());
    ASSERT_TRUE(strategy.Save(save_tests::sampleField()));
    EXPECT_TRUE(fs::is_regular_file(saves() / "field.dat"));
}

TEST_F(EnvelopeStrategy, RefusesFileNamesOutsideTheFolder) {
    engine::LogCapture log;
    // Covers an empty name, the parent folder, a path leading out and a path into a subfolder. The
    // last would stay inside Saves but is refused as well, since a record name must be a plain
    // file name.
    for (const char* name : {"", "..", "../escape.dat", "a/b.dat"}) {
        EXPECT_FALSE(strategy.SaveRecordText("UserData", name, "{}")) << name;
        EXPECT_FALSE(strategy.LoadRecordText(name)) << name;
    }
    // Checks the place "../escape.dat" would have led to, one level above the Saves folder.
    EXPECT_FALSE(fs::exists(dir.path() / "escape.dat"));
    EXPECT_TRUE(log.contains(LogLevel::Error, "[AesEncryptedJsonStrategy] Refused the record file name"));
}

TEST_F(EnvelopeStrategy, NoKeyOrSettingTextEverReachesTheLog) {
    // Opened before the first save, so lines written on success are searched along with those from
    // failures.
    engine::LogCapture log;
    Game::Services::Saves::GameLoadService load;
    // A full cycle with every failure path.
    ASSERT_TRUE(strategy.Save(save_tests::sampleUser()));
    EXPECT_TRUE(strategy.Load<Game::User::UserData>());
    auto bytes = *engine::io::readFile(saves() / "user.dat");
    // Byte 40 lies in the IV, which fills bytes 32 to 47, so this takes the tag mismatch path. The
    // writes after it take the short file and failed decryption paths.
    bytes[40] ^= 1;
    writeRaw("user.dat", bytes);
    EXPECT_FALSE(strategy.Load<Game::User::UserData>());
    writeRaw("user.dat", "short");
    EXPECT_FALSE(strategy.Load<Game::User::UserData>());
    writeRaw("user.dat", bytesToString(authenticatedGarbage(Crypto::Bytes(32, 3))));
    EXPECT_FALSE(strategy.Load<Game::User::UserData>());
    EXPECT_FALSE(strategy.Load<Game::Field::FieldData>());
    EXPECT_FALSE(load.LoadRecordText("user.dat"));  // no strategy bound

    // Writes two lower-case digits per byte, high half first: 0x5A becomes "5a". Upper-case hex
    // would not be found by the search.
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
    // Each key is looked for both as hex and as raw bytes, since a careless log line could print
    // it either way.
    const std::string forbidden[] = {pass, integrity, hex(aesKey), hex(macKey),
                                     std::string(Crypto::textOf(aesKey)), std::string(Crypto::textOf(macKey))};
    // Requires at least six entries, because the search below would pass on an empty log without
    // proving anything.
    ASSERT_GT(log.entries().size(), 5u);
    for (const auto& entry : log.entries())
        for (const auto& secret : forbidden) EXPECT_EQ(entry.text.find(secret), std::string::npos) << entry.text;
}

TEST_F(EnvelopeStrategy, LoadServiceReadsThroughTheStrategy) {
    ASSERT_TRUE(strategy.Save(save_tests::sampleUser()));
    Blendora::SimpleDI::DiContainer::RegisterInstance<Game::Services::Saves::Strategies::ISerializeStrategy>(strategy);
    Blendora::SimpleDI::DiContainer::RegisterInterfacesFor<Game::Services::Saves::GameLoadService>().AsSingleton();
    Blendora::SimpleDI::DiContainer::PostProcess();
    auto* load = Blendora::SimpleDI::DiContainer::Get<Core::Services::IGameLoadService>();
    ASSERT_NE(load, nullptr);
    const auto user = load->Load<Game::User::UserData>();
    ASSERT_TRUE(user);
    // The record comes back through the interface unchanged, and the absent board record below is
    // still reported as none, so the service adds no defaults of its own.
    EXPECT_EQ(user->ToJsonText(), save_tests::sampleUser().ToJsonText());
    EXPECT_FALSE(load->Load<Game::Field::FieldData>());
}

// The plain strategy uses the same folder and file name as the encrypted one, but the bytes on
// disk are exactly the record's JSON text.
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

namespace {

// Runs without the fixture, so it sets the data directory itself, again before Initialize. A
// folder takes the place of the file that cannot be read.
TEST(PlainJsonStrategy, LeavesAFileItCannotReadAsItIs) {
    testing_support::TempDir dir;
    engine::io::setDataDirectory(dir.path());
    JsonSerializeStrategy plain;
    plain.Initialize();
    fs::create_directories(dir.path() / "Saves" / "user.dat");
    engine::LogCapture log;
    EXPECT_FALSE(plain.Load<Game::User::UserData>());
    // Refused after the failed load, the same rule the encrypted strategy keeps; the board record
    // saved at the end shows that only the affected record is blocked.
    EXPECT_FALSE(plain.Save(save_tests::sampleUser()));
    EXPECT_TRUE(fs::is_directory(dir.path() / "Saves" / "user.dat"));
    EXPECT_TRUE(log.contains(LogLevel::Error, "[JsonSerializeStrategy] user.dat could not be read; it is left as it is."));
    EXPECT_TRUE(plain.Save(save_tests::sampleField()));
}

}  // namespace
