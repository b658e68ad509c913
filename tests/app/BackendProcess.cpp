/*
 * Starts the backend with its output on a pipe; the constructor then blocks for up to ten seconds
 * while it reads the address from that output. The destructor stops the child and reaps it. A
 * failed pipe or spawn leaves the url empty and _pid at -1, so nothing is signalled later.
 */
#include "tests/app/BackendProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string_view>
#include <thread>

extern char** environ;

namespace app_tests {

using namespace std::chrono_literals;

BackendProcess::BackendProcess(std::string anonKey) {
    int out[2];
    // Close-on-exec keeps the pipe out of the child, apart from the copies dup2 makes on its
    // stdout and stderr.
    if (pipe2(out, O_CLOEXEC) != 0) return;
    _reader = out[0];
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
    std::string program = LOOPBACK_BACKEND_EXECUTABLE;
    std::string keyFlag = "--anon-key";
    char* argv[] = {program.data(), keyFlag.data(), anonKey.data(), nullptr};
    if (posix_spawn(&_pid, program.c_str(), &actions, nullptr, argv, environ) != 0) _pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's write end closed, read() can return 0 once the child has exited.
    close(out[1]);
    if (_pid > 0) readUrl();
}

BackendProcess::~BackendProcess() {
    if (_pid > 0) {
        kill(_pid, SIGTERM);
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        int status = 0;
        // Zero means the child still runs; after 5 seconds of that it gets SIGKILL.
        while (waitpid(_pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(_pid, SIGKILL);
                waitpid(_pid, &status, 0);
                break;
            }
            std::this_thread::sleep_for(10ms);
        }
    }
    if (_reader >= 0) close(_reader);
}

void BackendProcess::readUrl() {
    static constexpr std::string_view kServing = "serving on ";
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < deadline) {
        const size_t at = _output.find(kServing);
        if (at != std::string::npos) {
            const size_t begin = at + kServing.size();
            const size_t end = _output.find_first_of(" \n", begin);
            // A read can stop mid-address: a port seen as 80 may be the start of 8080, so the
            // address counts only once a space or newline follows it.
            if (end != std::string::npos) {
                _url = _output.substr(begin, end - begin);
                return;
            }
        }
        pollfd fd{_reader, POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // At least 1 ms, because a negative timeout would make poll wait without end.
        if (poll(&fd, 1, static_cast<int>(std::max<long>(1, left.count()))) <= 0) continue;
        char buffer[512];
        const ssize_t n = read(_reader, buffer, sizeof buffer);
        if (n <= 0) return;  // it ended before serving
        _output.append(buffer, static_cast<size_t>(n));
    }
}

}  // namespace app_tests
