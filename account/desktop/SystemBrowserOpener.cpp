/*
 * Runs xdg-open as a child process with its output discarded and blocks until it exits; only exit
 * code 0 counts as success.
 */
#include "account/desktop/SystemBrowserOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <fcntl.h>

#include <cerrno>
#include <cstring>

#include "engine/log/Log.h"

extern char** environ;

namespace Drevikon::Auth {

bool SystemBrowserOpener::open(const std::string& url) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // argv needs writable character pointers, so the name and the URL are copied into strings that
    // live until the spawn call returns.
    std::string program = "xdg-open";
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, "xdg-open", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns the error number itself, which is why strerror gets rc and not errno.
    if (rc != 0) {
        engine::Log::warning(std::string("[SystemBrowserOpener] No browser could be started: ") + std::strerror(rc));
        return false;
    }
    int status = 0;
    // xdg-open hands the URL to the browser and ends; its exit code says whether it could.
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        engine::Log::warning("[SystemBrowserOpener] No browser could be started (xdg-open failed).");
        return false;
    }
    return true;
}

}  // namespace Drevikon::Auth
