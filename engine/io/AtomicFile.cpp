/*
 * Replaces, reads, sets aside and tidies up files on POSIX calls. writeFileAtomic writes under a
 * temporary name and renames it into place; removeStaleTemporaryFiles later recognises such names
 * by their form, so it must agree with temporaryBeside and ownMark. moveAside builds names from
 * utcStamp, and keptOrder reads them back to number the next file and to prune old ones. readFile
 * adds logging to readFileAtMost. The state shared between calls is the process token and the
 * counter of temporary names.
 */
#include "engine/io/AtomicFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <random>
#include <utility>
#include <vector>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "engine/log/Log.h"

namespace engine::io {

namespace fs = std::filesystem;

namespace {

std::string reason(int error) { return std::error_code(error, std::generic_category()).message(); }

// Takes the error as a value because building the message can itself change errno.
void logFailure(const char* what, const fs::path& path, int error) {
    Log::error(std::string("[AtomicFile] ") + what + " " + path.string() + ": " + reason(error));
}

// A single write may take fewer bytes than asked: with 10 to go and 4 taken, p moves on by 4 and
// the loop retries with 6. EINTR means a signal came before anything was written, so the same
// bytes are tried again. On false, errno still holds the reason for the caller.
bool writeAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// Chosen once per process: a process id can repeat across runs, this token does not.
const std::string& processToken() {
    static const std::string token = [] {
        std::random_device source;
        const std::uint64_t value = (static_cast<std::uint64_t>(source()) << 32) ^ source();
        // Sixteen hex digits for 64 bits, plus the closing null.
        char text[17];
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
        return std::string(text);
    }();
    return token;
}

// ".tmp-<pid>-<token>-": what every temporary name of this process holds.
std::string ownMark() { return ".tmp-" + std::to_string(::getpid()) + "-" + processToken() + "-"; }

// Stays in the target's own folder because rename cannot cross file systems. The atomic counter
// gives threads writing the same target different names. The leading dot and the ".tmp-" mark are
// what removeStaleTemporaryFiles looks for.
fs::path temporaryBeside(const fs::path& target) {
    static std::atomic<unsigned> counter{0};
    return target.parent_path() / ("." + target.filename().string() + ownMark() + std::to_string(counter++));
}

// Every field has a fixed width and runs from year to second, so comparing two stamps as text
// compares their times. The length must match StampLength in keptOrder.
std::string utcStamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm parts{};
    ::gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &parts);
    return text;
}

}  // namespace

// Also gives false when the flush itself fails. O_DIRECTORY makes the open fail on anything that
// is not a folder.
bool syncFolder(const fs::path& folder) {
    // The rename is durable only once the folder entry itself reaches the disk.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

// The order is what protects the old file: write, flush, close, and only then rename. A symbolic
// link at the path is replaced by the new file, not followed, and a replaced file's permissions
// are not carried over.
bool writeFileAtomic(const fs::path& path, std::string_view bytes, FolderSync sync) {
    if (path.empty() || !path.has_filename()) {
        Log::error("[AtomicFile] Cannot write to an empty file name: \"" + path.string() + "\"");
        return false;
    }
    // A bare name such as "a.txt" has an empty parent, which can be neither created nor opened, so
    // the current folder is named explicitly.
    const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        logFailure("Could not create the folder for", path, ec.value());
        return false;
    }

    fs::path temp = temporaryBeside(path);
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    // O_EXCL refuses a name that is already there, so another writer's file is not truncated. Each
    // retry takes the next counter value; with any error other than EEXIST a new name would not
    // help, and the loop ends.
    for (int attempt = 0; fd < 0 && errno == EEXIST && attempt < 8; ++attempt) {
        temp = temporaryBeside(path);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    }
    if (fd < 0) {
        logFailure("Could not create a temporary file for", path, errno);
        return false;
    }
    int error = 0;
    // The content must reach the disk before the rename. Otherwise a crash could leave the final
    // name pointing at missing or partial data. A failed write skips the flush, so errno is that
    // of the first failure.
    if (!writeAll(fd, bytes) || ::fsync(fd) != 0) error = errno;
    // Some file systems report a write error only on close, so a failed close counts too, but it
    // does not hide an earlier error. The descriptor is closed on failure as well.
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(temp.c_str(), path.c_str()) != 0) error = errno;
    // The reason is already saved in error, since unlink may overwrite errno. After a failed
    // rename the temporary file still exists and is removed here.
    if (error != 0) {
        ::unlink(temp.c_str());
        logFailure("Could not write", path, error);
        return false;
    }
    if (sync == FolderSync::Now) syncFolder(folder);
    return true;
}

// Checks the size twice: from fstat before reading, then again as chunks arrive. The second check
// also catches a regular file that grows in between.
BoundedRead readFileAtMost(const fs::path& path, std::size_t maxBytes) {
    BoundedRead result;
    // Non-blocking: a pipe in the file's place must not stall the caller.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        // Under a file where a folder belongs there is no file either.
        if (errno != ENOENT && errno != ENOTDIR) {
            result.status = BoundedRead::Status::Unreadable;
            result.error = errno;
        }
        return result;
    }
    // The one way out once the file is open: closes it and drops partial bytes unless the read was
    // complete. Callers pass errno as an argument, so it is taken before close can change it.
    auto finish = [&](BoundedRead::Status status, int error = 0) {
        ::close(fd);
        result.status = status;
        result.error = error;
        if (status != BoundedRead::Status::Read) result.bytes.clear();
        return std::move(result);
    };
    struct stat info {};
    if (::fstat(fd, &info) != 0) return finish(BoundedRead::Status::Unreadable, errno);
    if (S_ISDIR(info.st_mode)) return finish(BoundedRead::Status::Unreadable, EISDIR);
    // Exactly maxBytes is still accepted. This test must come before the reserve below, which
    // would otherwise allocate whatever size the file claims.
    if (S_ISREG(info.st_mode) && static_cast<std::uintmax_t>(info.st_size) > maxBytes)
        return finish(BoundedRead::Status::TooLarge);
    if (S_ISREG(info.st_mode)) result.bytes.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[64 * 1024];
    for (;;) {
        // A device has no size worth trusting: never hold more than the limit and one chunk.
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            return finish(BoundedRead::Status::Unreadable, errno);
        }
        // Tested before appending, so the result never exceeds maxBytes. With a limit of 100000, a
        // first chunk of 65536 fits; a second of 34465 would make 100001 and ends the read as
        // TooLarge.
        if (result.bytes.size() + static_cast<std::size_t>(n) > maxBytes) return finish(BoundedRead::Status::TooLarge);
        result.bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return finish(BoundedRead::Status::Read);
}

// Turns each status into a value or nothing. A missing file is an ordinary case and stays silent;
// the other two failures are logged here because readFileAtMost leaves that to its caller.
std::optional<std::string> readFile(const fs::path& path, std::size_t maxBytes) {
    BoundedRead read = readFileAtMost(path, maxBytes);
    switch (read.status) {
        case BoundedRead::Status::Read:
            return std::move(read.bytes);
        case BoundedRead::Status::Missing:
            return std::nullopt;
        case BoundedRead::Status::TooLarge:
            Log::error("[AtomicFile] Refused " + path.string() + ": it holds more than " + std::to_string(maxBytes) +
                       " bytes.");
            return std::nullopt;
        case BoundedRead::Status::Unreadable:
            logFailure("Could not read", path, read.error);
            return std::nullopt;
    }
    return std::nullopt;
}

namespace {

// "<stamp>" or "<stamp>-<n>" after "<name>.<suffix>-": the order in which files were kept.
std::optional<std::pair<std::string, long>> keptOrder(std::string_view rest) {
    constexpr std::size_t StampLength = 16;  // 20240131T235959Z
    // Names that merely share the prefix must not be taken for kept files, since pruneKeptAside
    // deletes what this function accepts.
    if (rest.size() < StampLength || rest[StampLength - 1] != 'Z') return std::nullopt;
    std::string stamp(rest.substr(0, StampLength));
    rest.remove_prefix(StampLength);
    if (rest.empty()) return std::make_pair(std::move(stamp), 0L);
    // A dash and one to five digits, so n stays at or below 99999 and cannot overflow. "-12" gives
    // 12; a bare stamp counts as 0 and so comes before "-1".
    if (rest.size() < 2 || rest.size() > 6 || rest[0] != '-') return std::nullopt;
    long n = 0;
    for (char c : rest.substr(1)) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return std::make_pair(std::move(stamp), n);
}

// Collects the matches first and deletes afterwards, so the folder is not changed while it is
// being listed. If listing stops on an error, only the names found so far are considered.
void pruneKeptAside(const fs::path& path, std::string_view suffix, std::size_t keepNewest) {
    const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    const std::string prefix = path.filename().string() + "." + std::string(suffix) + "-";
    std::vector<std::pair<std::pair<std::string, long>, fs::path>> kept;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(prefix, 0) != 0) continue;
        if (auto order = keptOrder(std::string_view(name).substr(prefix.size())))
            kept.emplace_back(std::move(*order), it->path());
    }
    if (kept.size() <= keepNewest) return;
    // Newest first: by stamp, then by number compared as a number, so "-10" ranks above "-9".
    // Everything from index keepNewest on is then the oldest.
    std::sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (std::size_t i = keepNewest; i < kept.size(); ++i) {
        // remove also gives false, without an error, when the file is already gone; that is not
        // worth a log line.
        if (!fs::remove(kept[i].second, ec) && ec) logFailure("Could not remove the old kept file", kept[i].second, ec.value());
    }
}

}  // namespace

// Matches by name alone. With a target "save" the prefix is ".save.tmp-"; without one, any name
// that starts with a dot and holds ".tmp-" qualifies.
std::size_t removeStaleTemporaryFiles(const fs::path& folder, std::string_view target) {
    const std::string prefix = target.empty() ? std::string(".") : "." + std::string(target) + ".tmp-";
    const std::string own = ownMark();
    std::size_t removed = 0;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(prefix, 0) != 0 || name.find(".tmp-") == std::string::npos) continue;
        // Another thread of this process may be between its write and its rename; removing its
        // file would make that rename fail.
        if (name.find(own) != std::string::npos) continue;
        std::error_code removeError;
        // A folder with a matching name is left alone. A failed removal is not logged, only left
        // out of the count.
        if (it->is_regular_file(removeError) && fs::remove(it->path(), removeError)) ++removed;
    }
    if (removed > 0)
        Log::info("[AtomicFile] Removed " + std::to_string(removed) + " temporary file(s) left in " + folder.string() +
                  " by an interrupted write.");
    return removed;
}

std::optional<fs::path> moveAside(const fs::path& path, std::string_view suffix, std::size_t keepNewest) {
    const std::string stamp = utcStamp();
    const std::string base = path.filename().string() + "." + std::string(suffix) + "-" + stamp;
    // After the newest name this second, never a freed older one: the names keep their order.
    int first = 0;
    {
        const std::string prefix = path.filename().string() + "." + std::string(suffix) + "-";
        std::error_code ec;
        const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            if (name.rfind(prefix, 0) != 0) continue;
            // With "-1", "-2" and "-3" kept for this second and the bare name already pruned,
            // first becomes 4. Reusing the free bare name would rank the new file as the oldest,
            // and pruning would delete it at once.
            if (auto order = keptOrder(std::string_view(name).substr(prefix.size())); order && order->first == stamp)
                first = std::max(first, static_cast<int>(order->second) + 1);
        }
    }
    // Another process may take a name after the listing above, so EEXIST moves on to the next
    // number. The bound keeps the loop from running without end.
    for (int attempt = first; attempt < first + 1000; ++attempt) {
        const fs::path target = path.parent_path() / (attempt == 0 ? base : base + "-" + std::to_string(attempt));
        // Never replaces a file kept aside earlier.
        int result = ::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
        if (result != 0 && (errno == EINVAL || errno == ENOSYS)) {
            // File systems without the no-replace rename: check first, then rename.
            std::error_code ec;
            if (fs::exists(target, ec)) {
                // result is still nonzero here, so setting errno sends this case down the same
                // path as a refused no-replace rename.
                errno = EEXIST;
            } else {
                result = ::rename(path.c_str(), target.c_str());
            }
        }
        if (result == 0) {
            // At least one is kept: with zero, pruning would delete the file just moved while its
            // path is handed back to the caller.
            pruneKeptAside(path, suffix, std::max<std::size_t>(keepNewest, 1));
            syncFolder(path.parent_path().empty() ? fs::path(".") : path.parent_path());
            return target;
        }
        if (errno != EEXIST) {
            logFailure("Could not move aside", path, errno);
            return std::nullopt;
        }
    }
    logFailure("Could not move aside", path, EEXIST);
    return std::nullopt;
}

bool standsUnreadable(const fs::path& path) {
    std::error_code ec;
    const auto status = fs::status(path, ec);
    // Must come before the test of ec, because a missing path may set ec as well, and nothing
    // standing there is not an error.
    if (status.type() == fs::file_type::not_found) return false;
    // Pipes have to be named here: a non-blocking open for reading succeeds on them, so the open
    // below would not tell them apart.
    if (ec || fs::is_directory(status) || fs::is_fifo(status) || fs::is_socket(status)) return true;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    // If the file vanished since the status call, nothing stands there any more and the answer is
    // false.
    if (fd < 0) return errno != ENOENT && errno != ENOTDIR;
    ::close(fd);
    return false;
}

}  // namespace engine::io
