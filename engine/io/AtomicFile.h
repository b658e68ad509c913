#pragma once
// File writes that a crash cannot half-finish, and the reads that go with them.
// Failures are logged with the path and the reason, never with the content.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine::io {

// Writes bytes to a temporary file in the target's folder, flushes it to disk, renames it over
// the target and flushes the folder. Missing folders are created. On any failure the old file
// is left as it was, the temporary file is removed and false comes back. New files are
// readable by their owner only.
bool writeFileAtomic(const std::filesystem::path& path, std::string_view bytes);

// The whole file; nothing when it does not exist (not logged) or cannot be read (logged).
std::optional<std::string> readFile(const std::filesystem::path& path);

// Renames a file that cannot be used (for example one that fails to decrypt) to
// "<name>.<suffix>-<UTC timestamp>" beside it, adding "-1", "-2", ... when that name is taken,
// so it is kept for inspection and never overwritten. Gives the new path, or nothing (logged).
std::optional<std::filesystem::path> moveAside(const std::filesystem::path& path, std::string_view suffix);

}  // namespace engine::io
