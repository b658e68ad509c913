#pragma once
// A one-shot HTTP listener on 127.0.0.1 at a free port, for the browser's redirect back to
// the program. It answers requests for its path with a short page and hands the full URL
// (with its query) to the callback, once, from its own thread; other paths get a 404. It
// stops after that redirect, on stop(), or when its time runs out.
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace Drevikon::Auth {

class LoopbackRedirectListener {
public:
    using Callback = std::function<void(const std::string& url)>;

    LoopbackRedirectListener() = default;
    ~LoopbackRedirectListener();
    LoopbackRedirectListener(const LoopbackRedirectListener&) = delete;
    LoopbackRedirectListener& operator=(const LoopbackRedirectListener&) = delete;

    // False (logged) when no port could be opened.
    bool start(std::string path, std::chrono::milliseconds timeout, Callback onRedirect);
    void stop();
    int port() const { return _port; }
    // "http://127.0.0.1:<port><path>"
    std::string url() const;

private:
    void serve(std::chrono::milliseconds timeout);

    int _socket = -1;
    int _port = 0;
    std::string _path;
    Callback _callback;
    std::atomic<bool> _stop{false};
    std::thread _thread;
};

}  // namespace Drevikon::Auth
