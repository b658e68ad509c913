#pragma once
// File writes that a crash cannot half-finish, and the reads that go with them.
// Failures are logged with the path and the reason, never with the content.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine::io {

// Whether writeFileAtomic flushes the folder itself (Now), or leaves that to one syncFolder
// call after a batch of writes into the same folder (Later). Either way a crash leaves the
// old file or the new one; Later only lets the rename reach the disk a little later.
enum class FolderSync { Now, Later };

// Writes bytes to a temporary file in the target's folder, flushes it to disk, renames it over
// the target and flushes the folder. Missing folders are created. On any failure the old file
// is left as it was, the temporary file is removed and false comes back. New files are
// readable by their owner only. Temporary names carry the process id, a random token chosen
// once per process and a counter, so they never meet a file left by an earlier run.
bool writeFileAtomic(const std::filesystem::path& path, std::string_view bytes, FolderSync sync = FolderSync::Now);

// Makes the renames done in the folder durable; false (not logged) when it cannot be opened.
bool syncFolder(const std::filesystem::path& folder);

// The most readFile takes from a file whose reader names no smaller cap.
inline constexpr std::size_t DefaultMaxReadBytes = std::size_t{64} << 20;

// The whole file when it holds at most maxBytes; nothing when it does not exist (not logged),
// is larger (refused unread, logged) or cannot be read (logged). Readers name the most they
// can use, so nothing put in a file's place (a huge file, a device) is read whole.
std::optional<std::string> readFile(const std::filesystem::path& path, std::size_t maxBytes = DefaultMaxReadBytes);

// A read that refuses what no caller could use: more than maxBytes (checked on the opened
// file before reading, and again while reading, for files whose size says nothing, such as
// a device), a folder, or an open that would wait (a pipe). Missing also when a folder on
// the way is a file. Never logs; the caller names the file in its own words.
struct BoundedRead {
    enum class Status { Read, Missing, TooLarge, Unreadable };
    Status status = Status::Missing;
    std::string bytes;  // Read only
    int error = 0;      // Unreadable: the errno
};
BoundedRead readFileAtMost(const std::filesystem::path& path, std::size_t maxBytes);

// Renames a file that cannot be used (for example one that fails to decrypt) to
// "<name>.<suffix>-<UTC timestamp>" beside it, adding "-1", "-2", ... when that name is taken,
// so it is kept for inspection and never overwritten. Of the files kept that way for the same
// name only the keepNewest newest stay; older ones are removed. Gives the new path, or
// nothing (logged).
std::optional<std::filesystem::path> moveAside(const std::filesystem::path& path, std::string_view suffix,
                                               std::size_t keepNewest = 3);

// Removes the temporary files that writes into the folder left behind when a process died
// mid-write: all of them, or only those of the file named target. Files of this process's
// own writes stay. Gives how many were removed.
std::size_t removeStaleTemporaryFiles(const std::filesystem::path& folder, std::string_view target = {});

// True when something stands at the path that cannot be read as a file's bytes now: a
// folder, a pipe or a socket in its place, or a file that does not open (no permission). A
// store of saved state leaves such a path as it is: it may hold the player's data later.
bool standsUnreadable(const std::filesystem::path& path);

}  // namespace engine::io
