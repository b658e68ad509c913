/*
 * Checks where secrets are kept: in a sealed file in the data folder, or in the desktop Secret
 * Service. The sealed-file tests write through one store instance and damage, hide or swap the
 * files on disk, then see what a fresh instance makes of them. The choice tests steer
 * ProtectedStore::open through environment variables, which belong to the whole process and are
 * put back afterwards. The keyring round trip needs a bus and a daemon of its own, so it is
 * disabled in a plain run and started in a child run of this same binary.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/backend/BackendSession.h"
#include "engine/io/AtomicFile.h"
#include "engine/log/Log.h"
#include "engine/secrets/ProtectedStore.h"
#include "engine/secrets/SealedFileStore.h"
#include "tests/support/TempDir.h"
#include "tests/support/UnreadablePath.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A session as the backend client stores it.
std::string sessionJson() {
    // Later tests search files and logs for these exact token texts. A token changed here must be
    // changed there too, or those searches can no longer find a leak.
    backend::BackendSession s;
    s.accessToken = "access-token-7f3a";
    s.refreshToken = "refresh-token-91bc";
    s.expiresAt = 1900000000;
    s.user = backend::BackendUser{"user-1", "ana@example.com", false, R"({"id":"user-1"})"};
    return s.toJson();
}

// A file that cannot be opened gives an empty string, not an error.
std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The whole permission set must equal 0600, so a missing owner bit fails just as an extra group
// bit does.
bool ownerOnly(const fs::path& path) {
    const auto p = fs::status(path).permissions();
    return (p & fs::perms::all) == (fs::perms::owner_read | fs::perms::owner_write);
}

}  // namespace

TEST(SealedFileStore, RoundTripsASessionAcrossInstancesWithOwnerOnlyFiles) {
    testing_support::TempDir dir;
    const std::string session = sessionJson();
    {
        // This instance is gone before the next one opens, so what the next one returns has to
        // come from the files.
        SealedFileStore store(dir.path());
        ASSERT_TRUE(store.set("supabase-session", session));
        EXPECT_EQ(store.get("supabase-session"), session);
    }
    SealedFileStore again(dir.path());
    EXPECT_EQ(again.get("supabase-session"), session);
    EXPECT_FALSE(again.get("missing"));

    const fs::path file = dir.path() / SealedFileStore::StoreFileName;
    const fs::path key = dir.path() / SealedFileStore::KeyFileName;
    EXPECT_TRUE(ownerOnly(file));
    EXPECT_TRUE(ownerOnly(key));
    // Callers pass these 64 bytes to unseal just as they stand in the file, which is why the
    // made-up keys in other tests are 64 characters long.
    EXPECT_EQ(fs::file_size(key), 64u);
    const std::string onDisk = fileText(file);
    EXPECT_EQ(onDisk.find("access-token-7f3a"), std::string::npos);
    EXPECT_EQ(onDisk.find("refresh-token"), std::string::npos);

    ASSERT_TRUE(again.remove("supabase-session"));
    // A new instance shows that the removal reached the disk and not just the memory of the one
    // that did it.
    EXPECT_FALSE(SealedFileStore(dir.path()).get("supabase-session"));
    // Removing a name that was never stored counts as success.
    EXPECT_TRUE(again.remove("never-there"));
}

TEST(SealedFileStore, AValueCannotBeReadWithoutItsKeyOrUnderAnotherName) {
    testing_support::TempDir dir;
    SealedFileStore store(dir.path());
    ASSERT_TRUE(store.set("a", "secret value one"));
    ASSERT_TRUE(store.set("b", "secret value two"));
    // Parsing gives the sealed text under each name without opening it, so single values can be
    // handed to unseal with a name and key of the test's choice.
    const auto entries = SealedFileStore::parseStoreFile(fileText(dir.path() / SealedFileStore::StoreFileName));
    ASSERT_TRUE(entries);
    const std::string key = fileText(dir.path() / SealedFileStore::KeyFileName);
    const Crypto::ByteView keyBytes(reinterpret_cast<const std::uint8_t*>(key.data()), key.size());
    EXPECT_EQ(SealedFileStore::unseal("a", entries->at("a"), keyBytes), "secret value one");
    // Swapped names, a flipped byte, another key: nothing opens.
    EXPECT_FALSE(SealedFileStore::unseal("b", entries->at("a"), keyBytes));
    std::string flipped = entries->at("a");
    // The new character always differs from the old one ('0' becomes '1', anything else becomes
    // '0') and the length stays the same, so the refusal has to come from the changed content. The
    // index needs a sealed text of more than 100 characters.
    flipped[100] = flipped[100] == '0' ? '1' : '0';
    EXPECT_FALSE(SealedFileStore::unseal("a", flipped, keyBytes));
    // A wrong key of the right length, so that length alone cannot be the reason for the refusal.
    const std::string otherKey(64, 'k');
    EXPECT_FALSE(SealedFileStore::unseal(
        "a", entries->at("a"), Crypto::ByteView(reinterpret_cast<const std::uint8_t*>(otherKey.data()), otherKey.size())));

    // The store file alone, without the key beside it, gives nothing back.
    fs::remove(dir.path() / SealedFileStore::KeyFileName);
    // Captures from before the store is built, so messages from its opening are searched as well.
    LogCapture log;
    SealedFileStore withoutKey(dir.path());
    EXPECT_FALSE(withoutKey.get("a"));
    // Both stored values begin with this text, so one search covers the two.
    EXPECT_FALSE(log.contains("secret value"));
}

TEST(SealedFileStore, AStoreFileThatIsNotOneIsMovedAsideAndTheStoreStartsEmpty) {
    testing_support::TempDir dir;
    ASSERT_TRUE(io::writeFileAtomic(dir.path() / SealedFileStore::StoreFileName, "{not json"));
    LogCapture log;
    SealedFileStore store(dir.path());
    EXPECT_FALSE(store.get("a"));
    EXPECT_TRUE(log.contains(LogLevel::Warning, "[SealedFileStore] The protected store file cannot be read"));
    // Moving the bad file away must leave a store that can be written, not one that refuses from
    // then on.
    ASSERT_TRUE(store.set("a", "v"));
    EXPECT_EQ(SealedFileStore(dir.path()).get("a"), "v");
    int aside = 0;
    for (const auto& e : fs::directory_iterator(dir.path()))
        if (e.path().filename().string().find(".corrupt-") != std::string::npos) ++aside;
    // Exactly one: the bad file is kept under a new name, and opening the good store written after
    // it sets nothing more aside.
    EXPECT_EQ(aside, 1);
}

TEST(SealedFileStore, FilesPastTheirCapAreKeptAsideUnread) {
    testing_support::TempDir dir;
    const fs::path file = dir.path() / SealedFileStore::StoreFileName;
    const fs::path key = dir.path() / SealedFileStore::KeyFileName;
    ASSERT_TRUE(SealedFileStore(dir.path()).set("a", "v"));
    // Still a valid store, only padded past the cap.
    ASSERT_TRUE(io::writeFileAtomic(file, fileText(file) + std::string(SealedFileStore::MaxStoreFileBytes, ' ')));
    {
        LogCapture log;
        SealedFileStore store(dir.path());
        EXPECT_FALSE(store.get("a"));
        EXPECT_TRUE(log.contains(LogLevel::Warning, "[SealedFileStore] The protected store file cannot be read"));
    }
    // An endless device in the key's place.
    fs::remove(key);
    // This device never reaches an end of file, so a reader has to stop at a limit while it reads;
    // one that waited for the end would hang here.
    fs::create_symlink("/dev/zero", key);
    LogCapture log;
    SealedFileStore store(dir.path());
    // The padded store was already set aside, so no entry sealed with the old key is in use any
    // more, and a new key can take its place.
    ASSERT_TRUE(store.set("b", "w"));
    EXPECT_EQ(SealedFileStore(dir.path()).get("b"), "w");
    EXPECT_TRUE(log.contains(LogLevel::Warning, "[SealedFileStore] The install key in the data folder is damaged"));
    // file_size follows links and reports an error for a device, so 64 also shows that a real key
    // file now stands where the link was.
    EXPECT_EQ(fs::file_size(key), 64u);
    // Each comparison adds 0 or 1. The store file and the key are set aside under different marks,
    // one file each.
    int corrupt = 0, damaged = 0;
    for (const auto& e : fs::directory_iterator(dir.path())) {
        const std::string name = e.path().filename().string();
        corrupt += name.find(".corrupt-") != std::string::npos;
        damaged += name.find(".damaged-") != std::string::npos;
    }
    EXPECT_EQ(corrupt, 1);
    EXPECT_EQ(damaged, 1);
}

// A store or key file that is there but cannot be read is not a missing one: before, the store
// started empty (the session and the snapshot key taken for missing) and its next write sealed
// a new store with a new key over it.
TEST(SealedFileStore, AStoreOrKeyFileThatCannotBeReadRefusesEveryCallAndIsNeverSealedAnew) {
    using testing_support::UnreadablePath;
    // Runs each of the two files against each way of being unreadable; the trace names the pair
    // that failed.
    for (const char* which : {SealedFileStore::StoreFileName, SealedFileStore::KeyFileName}) {
        for (const auto form : UnreadablePath::forms()) {
            SCOPED_TRACE(std::string(which) + ", " + UnreadablePath::name(form));
            testing_support::TempDir dir;
            // Writes both files first, so that whichever one is blocked next holds something that
            // could be lost.
            ASSERT_TRUE(SealedFileStore(dir.path()).set("supabase-session", "kept"));
            UnreadablePath unreadable(dir.path() / which, form);
            ASSERT_TRUE(unreadable.place());
            {
                LogCapture log;
                SealedFileStore store(dir.path());
                EXPECT_FALSE(store.get("supabase-session"));
                // A write under a new name is refused too, because saving it would replace the
                // store that still holds the old entries.
                EXPECT_FALSE(store.set("tarnel-snapshot-key", "fresh"));
                EXPECT_FALSE(store.remove("supabase-session"));
                // An empty answer from get looks the same as a missing entry; opens() is what
                // tells a refusing store from an empty one.
                EXPECT_FALSE(store.opens());
                EXPECT_TRUE(log.contains(LogLevel::Error, "cannot be read"));
                // Checked before restore(), while the blocked path should still be just as the
                // test placed it.
                EXPECT_TRUE(unreadable.intact());
            }
            unreadable.restore();
            SealedFileStore again(dir.path());
            EXPECT_TRUE(again.opens());
            EXPECT_EQ(again.get("supabase-session"), "kept");
            // The refused write must not turn up later, once the files can be read again.
            EXPECT_FALSE(again.get("tarnel-snapshot-key"));
        }
    }
}

TEST(SealedFileStore, ReaderToleratesAnyShapeOfFile) {
    EXPECT_FALSE(SealedFileStore::parseStoreFile(""));
    EXPECT_FALSE(SealedFileStore::parseStoreFile("[]"));
    EXPECT_FALSE(SealedFileStore::parseStoreFile(R"({"entries":[]})"));
    // The number under "b" is skipped and "a" stays, giving a size of 1: one bad entry does not
    // cost the others.
    const auto mixed = SealedFileStore::parseStoreFile(R"({"entries":{"a":"00","b":5}})");
    ASSERT_TRUE(mixed);
    EXPECT_EQ(mixed->size(), 1u);
    const std::string key(64, 'k');
    const Crypto::ByteView k(reinterpret_cast<const std::uint8_t*>(key.data()), key.size());
    // Neither text is long enough to be a sealed value, so unseal has to notice that before it
    // takes them apart.
    EXPECT_FALSE(SealedFileStore::unseal("a", "zz", k));
    EXPECT_FALSE(SealedFileStore::unseal("a", "00", k));
}

TEST(ProtectedStoreChoice, WithoutASecretServiceTheSealedFileIsUsedAndSaidOnce) {
    testing_support::TempDir dir;
    const char* saved = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // Copied because the setenv below may invalidate the pointer from getenv. After that the
    // pointer serves just to tell whether the variable was set.
    const std::string savedValue = saved ? saved : "";
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (dir.path() / "no-bus").string()).c_str(), 1);
    LogCapture log;
    auto store = ProtectedStore::open(dir.path());
    auto second = ProtectedStore::open(dir.path());
    // Put back before the first ASSERT, which could leave the test early with the changed address
    // still in place.
    if (saved) setenv("DBUS_SESSION_BUS_ADDRESS", savedValue.c_str(), 1); else unsetenv("DBUS_SESSION_BUS_ADDRESS");
    ASSERT_TRUE(store);
    EXPECT_STREQ(store->backendName(), "sealed-file");
    EXPECT_STREQ(second->backendName(), "sealed-file");
    ASSERT_TRUE(store->set("k", "v"));
    // The second store was opened before this write and still sees it, as both work on the same
    // data folder.
    EXPECT_EQ(second->get("k"), "v");
    const auto lines = log.lines(LogLevel::Info);
    // Comparing find with 0 asks for the text at the start of a line. Two stores were opened under
    // this capture, yet one line is expected.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("[ProtectedStore] No Secret Service answers") == 0; }),
              1);
}

// Asking a bus that cannot answer leaves GLib's D-Bus threads running to the end of the
// process (where they have crashed the leak checker's tracer): with no session bus in reach
// the keyring is not asked at all.
TEST(ProtectedStoreChoice, WithNoSessionBusInReachNoThreadIsLeftBehind) {
    // Linux lists one entry per thread in this folder, so counting entries counts the threads of
    // the process.
    const auto threads = [] {
        size_t n = 0;
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/task")) ++n;
        return n;
    };
    testing_support::TempDir dir;
    // An empty optional means the variable was not set, which restoring must tell apart from one
    // set to an empty text.
    struct Saved {
        const char* name;
        std::optional<std::string> value;
    };
    std::vector<Saved> saved;
    for (const char* name : {"DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR", "DISPLAY"}) {
        const char* v = std::getenv(name);
        saved.push_back({name, v ? std::optional<std::string>(v) : std::nullopt});
    }
    struct Case {
        const char* name;
        std::optional<std::string> address;
    };
    const Case cases[] = {
        {"a socket path that is not there", "unix:path=" + (dir.path() / "no-bus").string() + ",guid=00"},
        {"no address, no runtime bus, no display", std::nullopt},
    };
    // Taken once for both cases, so a thread left by the first would fail the second as well.
    const size_t before = threads();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.address) setenv("DBUS_SESSION_BUS_ADDRESS", c.address->c_str(), 1); else unsetenv("DBUS_SESSION_BUS_ADDRESS");
        // Without an address, GLib falls back to a "bus" socket in the runtime folder and then to
        // starting a bus through the display. An empty folder and no DISPLAY close both ways.
        setenv("XDG_RUNTIME_DIR", dir.str().c_str(), 1);
        unsetenv("DISPLAY");
        auto store = ProtectedStore::open(dir.path());
        ASSERT_TRUE(store);
        EXPECT_STREQ(store->backendName(), "sealed-file");
        EXPECT_EQ(threads(), before);
    }
    for (const auto& s : saved) {
        if (s.value) setenv(s.name, s.value->c_str(), 1); else unsetenv(s.name);
    }
}

// Runs the DISABLED_ tests below in a private D-Bus session with a real, unlocked keyring
// daemon of its own (a fresh home folder, so no real keyring is touched).
TEST(ProtectedStoreChoice, ASecretServiceIsUsedWhenOneAnswers) {
    // A missing tool fails the test instead of skipping it, so the keyring path cannot go untested
    // unnoticed.
    ASSERT_EQ(std::system("command -v dbus-run-session >/dev/null && command -v gnome-keyring-daemon >/dev/null"), 0)
        << "dbus-run-session and gnome-keyring-daemon are needed: run scripts/install-deps.sh";
    testing_support::TempDir home;
    // The link leads to the running binary, so the child runs the same build.
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const std::string h = home.str();
    // The daemon reads its password from the pipe and must be up before the tests, hence the &&.
    // The binary's path comes after the script as its $0, and exec makes the binary's exit status
    // the one that comes back. The timeout ends a child that hangs.
    const std::string command =
        "env HOME='" + h + "' XDG_DATA_HOME='" + h + "/data' XDG_RUNTIME_DIR='" + h + "' XDG_CONFIG_HOME='" + h +
        "/config' timeout 60 dbus-run-session -- sh -c 'printf pellucine-test | gnome-keyring-daemon --unlock "
        "--components=secrets >/dev/null && exec \"$0\" --gtest_also_run_disabled_tests "
        "--gtest_filter=SecretServiceInPrivateSession.DISABLED_*' '" + self + "' > '" + h + "/child.log' 2>&1";
    const int status = std::system(command.c_str());
    const std::string childLog = fileText(home.path() / "child.log");
    ASSERT_TRUE(WIFEXITED(status)) << childLog;
    EXPECT_EQ(WEXITSTATUS(status), 0) << childLog;
    // A filter that matches no test also exits with 0, so the count is checked too. A second
    // DISABLED_ test in that suite would change this text to "2 tests".
    EXPECT_NE(childLog.find("[  PASSED  ] 1 test"), std::string::npos) << childLog;
}

TEST(SecretServiceInPrivateSession, DISABLED_RoundTripsASessionInTheKeyring) {
    testing_support::TempDir dataA, dataB;
    LogCapture log;
    auto store = ProtectedStore::open(dataA.path());
    ASSERT_TRUE(store);
    // Stops here on any other backend, since the round trip below would pass with the sealed file
    // too and prove nothing about the keyring.
    ASSERT_STREQ(store->backendName(), "secret-service");
    EXPECT_TRUE(log.contains(LogLevel::Info, "[ProtectedStore] Secrets are kept by the desktop Secret Service."));
    const std::string session = sessionJson();
    ASSERT_TRUE(store->set("supabase-session", session));
    EXPECT_EQ(ProtectedStore::open(dataA.path())->get("supabase-session"), session);
    // Another data folder has entries of its own.
    auto other = ProtectedStore::open(dataB.path());
    EXPECT_FALSE(other->get("supabase-session"));
    ASSERT_TRUE(store->set("supabase-session", "replaced"));
    EXPECT_EQ(store->get("supabase-session"), "replaced");
    ASSERT_TRUE(store->remove("supabase-session"));
    // The name was set twice. Nothing may be left after one remove, so the second set must have
    // replaced the first entry and not added another beside it.
    EXPECT_FALSE(store->get("supabase-session"));
    // Nothing lands in the data folder.
    EXPECT_FALSE(fs::exists(dataA.path() / SealedFileStore::StoreFileName));
    EXPECT_FALSE(log.contains("access-token-7f3a"));
}
