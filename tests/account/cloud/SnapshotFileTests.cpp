// The sealed snapshot file: one per account, a key kept in the protected store, a tampered or
// plain file refused (and kept aside), and an older build's plain file read once only, while
// the session has no sealed file, and sealed at once.
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "account/state/SnapshotFile.h"
#include "engine/io/AtomicFile.h"
#include "engine/log/Log.h"
#include "engine/secrets/SealedFileStore.h"
#include "tests/account/signin/SignInFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/UnreadablePath.h"

namespace {

namespace fs = std::filesystem;
using Drevikon::Core::Saves::SnapshotFile;
using Status = SnapshotFile::ReadResult::Status;

// The folder and the store last for the whole test, while file() makes a new SnapshotFile at each
// call. A call thus stands for a new start of the game: it knows what is on disk and in the store,
// and nothing that an earlier object remembered.
class SnapshotFileTest : public testing::Test {
protected:
    void SetUp() override { engine::Log::setConsoleEnabled(false); }
    void TearDown() override { engine::Log::setConsoleEnabled(true); }
    SnapshotFile file(const std::string& user = "4f1c2a9e-0000-4000-8000-000000000001") {
        return SnapshotFile(folder.path(), SnapshotFile::FileNameFor(false, user), store);
    }
    // The stream is a temporary, so it is flushed and closed at the end of the statement and the
    // text can be read back at once. Binary mode keeps the bytes as given, which the tampering
    // test depends on.
    void writePlain(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    size_t filesMovedAside() const {
        size_t n = 0;
        // The comparison adds 1 for a name with the marker and 0 for the rest.
        for (const auto& entry : fs::directory_iterator(folder.path()))
            n += entry.path().filename().string().find(".rejected-") != std::string::npos;
        return n;
    }

    testing_support::TempDir folder;
    std::shared_ptr<signin_tests::MemoryStore> store = std::make_shared<signin_tests::MemoryStore>();
};

TEST_F(SnapshotFileTest, NamesCarryTheAccountAndNeverShapeAPathBeyondPlainCharacters) {
    struct Case {
        bool sandbox;
        std::string user;
        std::string name;
    };
    const Case cases[] = {
        {true, "anyone", "tarnel_player_state_snapshot.sandbox.json"},
        {false, "", "tarnel_player_state_snapshot.guest.json"},
        {false, "4f1c2a9e-0000-4000-8000-000000000001", "tarnel_player_state_snapshot.4f1c2a9e-0000-4000-8000-000000000001.json"},
    };
    // The sandbox name does not depend on the user, and an empty user gets the guest name. An id
    // of plain characters goes into the name unchanged.
    for (const auto& c : cases) EXPECT_EQ(SnapshotFile::FileNameFor(c.sandbox, c.user), c.name);
    // Each id breaks a different rule: climbing out of the folder, a slash, 65 letters that are
    // plain but too long, and a dot.
    for (const std::string& hostile : std::vector<std::string>{"../../etc/passwd", "a/b", std::string(65, 'a'), "x.json"}) {
        const auto name = SnapshotFile::FileNameFor(false, hostile);
        EXPECT_EQ(name.find('/'), std::string::npos);
        // Searching backwards from position 0 can match at the start and nowhere else, so this is
        // a test for the prefix.
        EXPECT_EQ(name.rfind("tarnel_player_state_snapshot.user-", 0), 0u) << name;
        EXPECT_EQ(name.size(), std::string("tarnel_player_state_snapshot.user-.json").size() + 32);
    }
    EXPECT_NE(SnapshotFile::FileNameFor(false, "a/b"), SnapshotFile::FileNameFor(false, "a/c"));
}

TEST_F(SnapshotFileTest, ASealedSnapshotReadsBackAndItsKeyLivesOnlyInTheStore) {
    auto f = file();
    const auto sealed = f.Seal(R"({"header":{"saveVersion":1}})");
    ASSERT_TRUE(sealed);
    ASSERT_TRUE(SnapshotFile::WriteSealed(f.Path(), *sealed));
    // Sealing put the key into the store, which was empty until then.
    ASSERT_TRUE(store->values.count(SnapshotFile::KeyEntry));
    const auto bytes = engine::io::readFile(f.Path());
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->find("saveVersion"), std::string::npos) << "the file holds the text in the clear";
    // A new object has no key in memory, so a good read shows that the one in the store is enough.
    auto again = file();
    const auto read = again.Read();
    EXPECT_EQ(read.status, Status::Read);
    EXPECT_EQ(read.text, R"({"header":{"saveVersion":1}})");
    // Another account's file is another file.
    EXPECT_EQ(file("someone-else").Read().status, Status::Missing);
}

TEST_F(SnapshotFileTest, ATamperedOrPlainFileInPlaceOfTheSealedOneIsRefusedAndKeptAside) {
    auto f = file();
    ASSERT_TRUE(SnapshotFile::WriteSealed(f.Path(), *f.Seal("{}")));
    auto bytes = *engine::io::readFile(f.Path());
    // One flipped bit in the last byte keeps the length and nearly all of the content; the seal
    // has to notice even that.
    bytes[bytes.size() - 1] ^= 0x01;
    writePlain(f.Path(), bytes);
    EXPECT_EQ(file().Read().status, Status::Rejected);
    EXPECT_EQ(filesMovedAside(), 1u);
    writePlain(f.Path(), R"({"header":{"saveVersion":1}})");
    EXPECT_EQ(file().Read().status, Status::Rejected) << "a plain file passed the seal";
    // The count of two also shows that the second file moved aside did not replace the first.
    EXPECT_EQ(filesMovedAside(), 2u);
}

TEST_F(SnapshotFileTest, AnOlderPlainFileIsReadOnceWhileNoSealedFileExistsAndSealedAtOnce) {
    const auto legacy = folder.path() / SnapshotFile::LegacyFileName;
    // The two leading spaces are deliberate: blanks before the opening brace must not keep an
    // older file from being accepted.
    writePlain(legacy, "  {\"header\":{\"saveVersion\":1}}");
    auto f = file();
    const auto first = f.Read();
    EXPECT_EQ(first.status, Status::Migrated);
    EXPECT_FALSE(fs::exists(legacy)) << "the plain file was left to be read again";
    // Status tells the two reads apart: the first took over the plain file, the second finds the
    // sealed one that the first left behind.
    EXPECT_EQ(file().Read().status, Status::Read);
    // With a sealed file in place, a new plain file is never read.
    writePlain(legacy, R"({"header":{"saveVersion":1},"board":{"elements":[]}})");
    // The new plain file has a board and the sealed text has none, so equal texts show which file
    // was read. The plain file stays where it is because it was not touched.
    EXPECT_EQ(file().Read().text, first.text);
    EXPECT_TRUE(fs::exists(legacy));
}

TEST_F(SnapshotFileTest, WithoutAUsableStoreNothingIsSealed) {
    // An entry is present but is no key. Sealing has to give nothing back here, not a file sealed
    // with something else.
    store->values[SnapshotFile::KeyEntry] = "not hex";
    EXPECT_FALSE(file().Seal("{}"));
}

// The snapshot's key lives in the protected store: a store that does not open leaves the
// snapshot as it is. Before, the snapshot was taken for tampered and moved aside, the store was
// sealed anew with a new key, and the next start found no snapshot: a new player.
TEST_F(SnapshotFileTest, AStoreThatDoesNotOpenLeavesTheSnapshotAsItIsAndSealsNothing) {
    using testing_support::UnreadablePath;
    const std::string text = R"({"header":{"saveVersion":1}})";
    // The store is made of two files, and losing sight of either one must have the same outcome.
    // Every pair of file and form gets a folder of its own, so no case inherits the state of
    // another.
    for (const char* which : {engine::SealedFileStore::StoreFileName, engine::SealedFileStore::KeyFileName}) {
        for (const auto form : UnreadablePath::forms()) {
            SCOPED_TRACE(std::string(which) + ", " + UnreadablePath::name(form));
            testing_support::TempDir data;
            const std::string name = SnapshotFile::FileNameFor(true, "");
            SnapshotFile first(data.path(), name, std::make_shared<engine::SealedFileStore>(data.path()));
            const auto sealed = first.Seal(text);
            ASSERT_TRUE(sealed && SnapshotFile::WriteSealed(first.Path(), *sealed));
            UnreadablePath unreadable(data.path() / which, form);
            ASSERT_TRUE(unreadable.place());
            {
                // The new store object has to open its files again; the first one may still hold
                // what it read before they became unreadable.
                SnapshotFile again(data.path(), name, std::make_shared<engine::SealedFileStore>(data.path()));
                // The status is the same as for a tampered file, but here the snapshot itself is
                // sound and just its key is out of reach. That is why it has to stay in place, and
                // why Writable, Remove and Seal all have to decline.
                EXPECT_EQ(again.Read().status, Status::Rejected);
                EXPECT_FALSE(again.Writable());
                EXPECT_FALSE(again.Remove());
                EXPECT_FALSE(again.Seal("{}"));
                EXPECT_TRUE(fs::exists(again.Path()));
                EXPECT_TRUE(unreadable.intact());
                // The whole folder is searched, so a store file or key file moved aside would be
                // found too.
                for (const auto& entry : fs::directory_iterator(data.path()))
                    EXPECT_EQ(entry.path().filename().string().find(".rejected-"), std::string::npos) << entry.path();
            }
            unreadable.restore();
            SnapshotFile later(data.path(), name, std::make_shared<engine::SealedFileStore>(data.path()));
            // Reading the original text shows that the old key is still the one in use: a new key
            // made in the meantime could not open this file.
            const auto read = later.Read();
            EXPECT_EQ(read.status, Status::Read);
            EXPECT_EQ(read.text, text);
        }
    }
}

// A snapshot file that cannot be read now is held: not moved, not removed, not written over.
TEST_F(SnapshotFileTest, ASnapshotThatCannotBeReadIsHeldAndNeverWrittenOver) {
    using testing_support::UnreadablePath;
    const std::string text = R"({"header":{"saveVersion":1}})";
    for (const auto form : UnreadablePath::forms()) {
        SCOPED_TRACE(UnreadablePath::name(form));
        auto sealed = file().Seal(text);
        // The same store serves every pass, so the file of the pass before is sealed anew with the
        // same key and written over before the next form is tried.
        ASSERT_TRUE(sealed && SnapshotFile::WriteSealed(file().Path(), *sealed));
        UnreadablePath unreadable(file().Path(), form);
        ASSERT_TRUE(unreadable.place());
        {
            auto held = file();
            EXPECT_EQ(held.Read().status, Status::Rejected);
            // This object has learnt from its own failed read that the file is held; the fresh one
            // below has to find out without reading first.
            EXPECT_FALSE(held.Writable());
            EXPECT_FALSE(held.Remove());
            auto fresh = file();
            EXPECT_FALSE(fresh.Writable()) << "a save that never read the file first must not write over it either";
            EXPECT_TRUE(unreadable.intact());
            EXPECT_EQ(filesMovedAside(), 0u);
        }
        unreadable.restore();
        // The bytes held through all the refused calls must still open and give the text back.
        EXPECT_EQ(file().Read().text, text);
    }
}

}  // namespace
