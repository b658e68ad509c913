/*
 * Serves plain HTTP on a loopback socket from one thread, one client at a time, until the expected
 * redirect arrives. start opens the socket and runs serve on a new thread; serve reads a request's
 * target, checks the path and then the state, and answers before it calls the callback. The atomic
 * stop flag is checked between polls of at most 50 ms, both while waiting for a client and while
 * reading from one.
 */
#include "account/desktop/LoopbackRedirectListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

#include "engine/crypto/Crypto.h"
#include "engine/http/Url.h"
#include "engine/log/Log.h"

namespace Drevikon::Auth {
namespace {

constexpr const char* kPage =
    "<!doctype html><html><head><meta charset=\"utf-8\"><title>Pellucine</title></head>"
    "<body><p>Sign-in complete. You can close this window and return to Pellucine.</p></body></html>";

void reply(int client, const char* status, const std::string& body) {
    const std::string head = std::string("HTTP/1.1 ") + status + "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                             std::to_string(body.size()) + "\r\nConnection: close\r\nCache-Control: no-store\r\n\r\n";
    const std::string all = head + body;
    size_t sent = 0;
    // A send may take only part of the bytes, so the loop goes on from where the last one ended.
    // MSG_NOSIGNAL makes a client that hung up an error instead of a SIGPIPE, which by default
    // ends the process.
    while (sent < all.size()) {
        const ssize_t n = ::send(client, all.data() + sent, all.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<size_t>(n);
    }
}

// The request target of "GET <target> HTTP/1.x", read before the deadline; empty otherwise.
// It waits in short slices so a stop is seen at once.
std::string readTarget(int client, const std::atomic<bool>& stop) {
    const auto deadline = std::chrono::steady_clock::now() + LoopbackRedirectListener::ReadDeadline;
    std::string request;
    char buffer[2048];
    // The request line may arrive in pieces, so they are gathered until it ends. A client that
    // sends no line end is cut off: with pieces of up to 2048 bytes, request holds at most 18431.
    while (request.find("\r\n") == std::string::npos && request.size() < 16384) {
        if (stop || std::chrono::steady_clock::now() >= deadline) return {};
        pollfd p{client, POLLIN, 0};
        const int ready = ::poll(&p, 1, 50);
        if (ready < 0) return {};
        if (ready == 0) continue;
        const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
        if (n <= 0) return {};
        request.append(buffer, static_cast<size_t>(n));
    }
    const size_t lineEnd = request.find("\r\n");
    if (lineEnd == std::string::npos || request.rfind("GET ", 0) != 0) return {};
    // Skips the four characters of "GET ", so "GET /cb?state=x HTTP/1.1" gives "/cb?state=x" once
    // cut at the space.
    const std::string line = request.substr(4, lineEnd - 4);
    const size_t space = line.find(' ');
    return space == std::string::npos ? std::string() : line.substr(0, space);
}

}  // namespace

LoopbackRedirectListener::~LoopbackRedirectListener() { stop(); }

bool LoopbackRedirectListener::start(std::string path, std::string expectedState, std::chrono::milliseconds timeout,
                                     Callback onRedirect) {
    // An earlier run must end first: its thread still reads the fields set below, and assigning to
    // a joinable std::thread terminates the program.
    stop();
    if (expectedState.empty()) {
        engine::Log::error("[LoopbackRedirectListener] A sign-in redirect needs a state to check.");
        return false;
    }
    _path = std::move(path);
    _state = std::move(expectedState);
    _callback = std::move(onRedirect);
    _socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (_socket < 0) {
        engine::Log::error("[LoopbackRedirectListener] No socket for the sign-in redirect.");
        return false;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free one, which getsockname reads back into address.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (::bind(_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(_socket, 4) != 0 ||
        ::getsockname(_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        engine::Log::error("[LoopbackRedirectListener] Could not listen on 127.0.0.1 for the sign-in redirect.");
        ::close(_socket);
        _socket = -1;
        return false;
    }
    _port = ntohs(address.sin_port);
    // Cleared before the thread starts, because the stop call above left it set and serve would
    // return at once.
    _stop = false;
    _thread = std::thread([this, timeout] { serve(timeout); });
    return true;
}

void LoopbackRedirectListener::stop() {
    _stop = true;
    // The join comes before the close, since serve still polls and accepts on this descriptor.
    if (_thread.joinable()) _thread.join();
    if (_socket >= 0) ::close(_socket);
    _socket = -1;
}

bool LoopbackRedirectListener::stateMatches(const std::string& target) const {
    int found = 0;
    bool equal = false;
    for (const auto& [key, value] : engine::http::urlParameters(target)) {
        if (key != "state") continue;
        ++found;
        equal = engine::Crypto::constantTimeEquals(engine::Crypto::bytesOf(value), engine::Crypto::bytesOf(_state));
    }
    // Exactly one state is accepted: "state=a&state=b" with b expected leaves equal true but found
    // at 2, and is refused.
    return found == 1 && equal;
}

std::string LoopbackRedirectListener::url() const { return "http://127.0.0.1:" + std::to_string(_port) + _path; }

void LoopbackRedirectListener::serve(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!_stop && std::chrono::steady_clock::now() < deadline) {
        pollfd p{_socket, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        const int client = ::accept4(_socket, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        const std::string target = readTarget(client, _stop);
        // With no "?" the whole target is the path. A failed read gives an empty target, which
        // ends in the 404 as long as _path is not empty.
        const std::string pathPart = target.substr(0, target.find('?'));
        if (pathPart != _path) {
            reply(client, "404 Not Found", "<!doctype html><p>Not found.</p>");
            ::close(client);
            continue;
        }
        if (!stateMatches(target)) {
            // Not the redirect of our sign-in (a forged or stale one): the real one may still come.
            engine::Log::warning("[LoopbackRedirectListener] Refused a request that is not this sign-in's redirect.");
            reply(client, "400 Bad Request", "<!doctype html><p>This is not the sign-in this game started.</p>");
            ::close(client);
            continue;
        }
        reply(client, "200 OK", kPage);
        ::close(client);
        // Runs on the listener's own thread, so the callback must not call stop, which would join
        // that same thread.
        _callback("http://127.0.0.1:" + std::to_string(_port) + target);
        return;
    }
}

}  // namespace Drevikon::Auth
