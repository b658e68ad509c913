/*
 * Answers where persistent data goes: a folder set by the program wins, otherwise the environment
 * is asked anew on each call. One mutex guards the chosen path, and an empty path means that none
 * is set. The registration at the end clears the choice through the same setter when the Storage
 * stage is reset.
 */
#include "engine/io/DataDirectory.h"

#include <cstdlib>
#include <mutex>
#include <string>

#include "engine/globals/GlobalResets.h"
#include "engine/log/Log.h"

namespace engine::io {

namespace fs = std::filesystem;

namespace {

std::mutex& guard() {
    static std::mutex m;
    return m;
}

fs::path& chosen() {
    static fs::path p;
    return p;
}

// A variable set to an empty string counts as unset, so the search goes on to the next one.
const char* nonEmptyEnv(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

fs::path fromEnvironment() {
    if (const char* dir = nonEmptyEnv("PELLUCINE_DATA_DIR")) return fs::path(dir);
    // Relative XDG paths are invalid by the XDG rules and are ignored.
    if (const char* xdg = nonEmptyEnv("XDG_DATA_HOME"); xdg && fs::path(xdg).is_absolute())
        return fs::path(xdg) / "pellucine";
    if (const char* home = nonEmptyEnv("HOME")) return fs::path(home) / ".local" / "share" / "pellucine";
    Log::warning("[DataDirectory] No home folder is known; keeping data in \"pellucine-data\" here.");
    return fs::path("pellucine-data");
}

}  // namespace

fs::path dataDirectory() {
    {
        std::lock_guard lock(guard());
        if (!chosen().empty()) return chosen();
    }
    // Runs after the lock is released, so the warning is not logged while the path's mutex is
    // held. The result is not stored: later changes to the environment show up in the next call.
    return fromEnvironment();
}

void setDataDirectory(const fs::path& path) {
    std::lock_guard lock(guard());
    chosen() = path;
}

}  // namespace engine::io

namespace {
[[maybe_unused]] const bool kResetRegistered =
    engine::GlobalResets::add(engine::ResetStage::Storage, "engine::io::DataDirectory", [] { engine::io::setDataDirectory({}); });
}  // namespace
