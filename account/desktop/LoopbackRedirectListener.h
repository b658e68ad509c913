#pragma once
// A one-shot HTTP listener on 127.0.0.1 at a free port, for the browser's redirect back to
// the program. Any local process can reach it, so it takes only a request for its path whose
// "state" equals the one the sign-in sent: that one gets a short page and its full URL (with
// the query) goes to the callback, once, from the listener's thread. Other requests for the
// path get a 400, other paths a 404, and it keeps waiting for the real redirect. It stops after
// that redirect, on stop(), or when its time runs out.
//
// A client gets a short read deadline; nothing it does holds the listener or stop(), which
// returns within a few tens of milliseconds whatever the clients do.
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace Drevikon::Auth {

class LoopbackRedirectListener {
public:
    using Callback = std::function<void(const std::string& url)>;
    static constexpr std::chrono::milliseconds ReadDeadline{2000};

    LoopbackRedirectListener() = default;
    ~LoopbackRedirectListener();
    LoopbackRedirectListener(const LoopbackRedirectListener&) = delete;
    LoopbackRedirectListener& operator=(const LoopbackRedirectListener&) = delete;

    // False (logged) when no port could be opened or no state is given.
    bool start(std::string path, std::string expectedState, std::chrono::milliseconds timeout, Callback onRedirect);
    void stop();
    int port() const { return _port; }
    // "http://127.0.0.1:<port><path>"
    std::string url() const;

private:
    void serve(std::chrono::milliseconds timeout);
    bool stateMatches(const std::string& target) const;

    int _socket = -1;
    int _port = 0;
    std::string _path;
    std::string _state;
    Callback _callback;
    std::atomic<bool> _stop{false};
    std::thread _thread;
};

}  // namespace Drevikon::Auth
