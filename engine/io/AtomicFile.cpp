#include "engine/io/AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "engine/log/Log.h"

namespace engine::io {

namespace fs = std::filesystem;

namespace {

std::string reason(int error) { return std::error_code(error, std::generic_category()).message(); }

void logFailure(const char* what, const fs::path& path, int error) {
    Log::error(std::string("[AtomicFile] ") + what + " " + path.string() + ": " + reason(error));
}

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

// The rename is durable only once the folder entry itself reaches the disk.
void syncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

fs::path temporaryBeside(const fs::path& target) {
    static std::atomic<unsigned> counter{0};
    return target.parent_path() /
           ("." + target.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
}

std::string utcStamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm parts{};
    ::gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &parts);
    return text;
}

}  // namespace

bool writeFileAtomic(const fs::path& path, std::string_view bytes) {
    if (path.empty() || !path.has_filename()) {
        Log::error("[AtomicFile] Cannot write to an empty file name: \"" + path.string() + "\"");
        return false;
    }
    const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        logFailure("Could not create the folder for", path, ec.value());
        return false;
    }

    const fs::path temp = temporaryBeside(path);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        logFailure("Could not create a temporary file for", path, errno);
        return false;
    }
    int error = 0;
    if (!writeAll(fd, bytes) || ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(temp.c_str(), path.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temp.c_str());
        logFailure("Could not write", path, error);
        return false;
    }
    syncFolder(folder);
    return true;
}

std::optional<std::string> readFile(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT) logFailure("Could not open", path, errno);
        return std::nullopt;
    }
    std::string content;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            ::close(fd);
            logFailure("Could not read", path, error);
            return std::nullopt;
        }
        content.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return content;
}

std::optional<fs::path> moveAside(const fs::path& path, std::string_view suffix) {
    const std::string base = path.filename().string() + "." + std::string(suffix) + "-" + utcStamp();
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const fs::path target = path.parent_path() / (attempt == 0 ? base : base + "-" + std::to_string(attempt));
        // Never replaces a file kept aside earlier.
        int result = ::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
        if (result != 0 && (errno == EINVAL || errno == ENOSYS)) {
            // File systems without the no-replace rename: check first, then rename.
            std::error_code ec;
            if (fs::exists(target, ec)) {
                errno = EEXIST;
            } else {
                result = ::rename(path.c_str(), target.c_str());
            }
        }
        if (result == 0) {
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

}  // namespace engine::io
