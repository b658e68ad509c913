#pragma once
// The loopback backend as its own process (tools/loopback-backend), on a port it picks, with
// the anonymous key given; stopped when this goes.
#include <string>

#include <sys/types.h>

namespace app_tests {

class BackendProcess {
public:
    explicit BackendProcess(std::string anonKey);
    ~BackendProcess();
    BackendProcess(const BackendProcess&) = delete;
    BackendProcess& operator=(const BackendProcess&) = delete;

    // "http://127.0.0.1:<port>" once it serves; empty when it did not start in time.
    const std::string& url() const { return _url; }
    const std::string& output() const { return _output; }

private:
    void readUrl();

    pid_t _pid = -1;
    int _reader = -1;
    std::string _output;
    std::string _url;
};

}  // namespace app_tests
