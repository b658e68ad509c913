// The sign-in listener against a local client that sends forged and slow requests: only the
// redirect with this sign-in's state is taken, anything else is turned away while the
// listener keeps waiting, and no client can hold it or its stop.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "account/desktop/LoopbackRedirectListener.h"

namespace signin_tests {
namespace {

using Drevikon::Auth::LoopbackRedirectListener;
using namespace std::chrono_literals;

constexpr const char* kState = "state-0123456789abcdefghij";

// A plain TCP client on 127.0.0.1.
class LocalClient {
public:
    explicit LocalClient(int port) {
        _fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        connected = _fd >= 0 && ::connect(_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~LocalClient() {
        if (_fd >= 0) ::close(_fd);
    }
    bool send(const std::string& bytes) { return ::send(_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size()); }
    // The status code of the reply, 0 when none came within the time.
    int status(std::chrono::milliseconds within = 3000ms) {
        std::string reply;
        char buffer[1024];
        const auto deadline = std::chrono::steady_clock::now() + within;
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd p{_fd, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            const ssize_t n = ::recv(_fd, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            reply.append(buffer, static_cast<size_t>(n));
        }
        if (reply.rfind("HTTP/1.1 ", 0) != 0 || reply.size() < 12) return 0;
        return std::stoi(reply.substr(9, 3));
    }
    bool connected = false;

private:
    int _fd = -1;
};

int get(int port, const std::string& target) {
    LocalClient client(port);
    if (!client.connected || !client.send("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n")) return 0;
    return client.status();
}

class RedirectListener : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(listener.start("/auth/callback", kState, 20s, [this](const std::string& url) {
            std::lock_guard lock(mutex);
            taken.push_back(url);
        }));
    }
    std::vector<std::string> takenUrls() {
        std::lock_guard lock(mutex);
        return taken;
    }
    // The callback runs on the listener's thread just after the page went out.
    std::vector<std::string> takenUrlsOnceOne() {
        const auto deadline = std::chrono::steady_clock::now() + 3s;
        while (takenUrls().empty() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(10ms);
        return takenUrls();
    }
    LoopbackRedirectListener listener;
    std::mutex mutex;
    std::vector<std::string> taken;
};

TEST_F(RedirectListener, OnlyTheRedirectWithThisSignInsStateIsTaken) {
    struct Case {
        const char* name;
        std::string target;
        int status;
    };
    const Case forged[] = {
        {"wrong state", "/auth/callback?code=attacker&state=state-other", 400},
        {"no state", "/auth/callback?code=attacker", 400},
        {"empty state", "/auth/callback?code=attacker&state=", 400},
        {"a prefix of the state", "/auth/callback?code=attacker&state=state-0123", 400},
        {"the state twice, once wrong", std::string("/auth/callback?state=x&code=attacker&state=") + kState, 400},
        {"another path", std::string("/other?code=attacker&state=") + kState, 404},
    };
    for (const auto& c : forged) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(get(listener.port(), c.target), c.status);
    }
    // A request that is no GET line at all is dropped without an answer.
    {
        LocalClient junk(listener.port());
        ASSERT_TRUE(junk.send("\x16\x03\x01 garbage\r\n\r\n"));
        EXPECT_NE(junk.status(1000ms), 200);
    }
    EXPECT_TRUE(takenUrls().empty());
    // The real redirect still gets through.
    EXPECT_EQ(get(listener.port(), std::string("/auth/callback?code=real&state=") + kState), 200);
    const auto urls = takenUrlsOnceOne();
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_NE(urls[0].find("code=real"), std::string::npos);
    // Once taken, the listener is done.
    EXPECT_EQ(get(listener.port(), std::string("/auth/callback?code=late&state=") + kState), 0);
}

TEST_F(RedirectListener, ASlowClientNeitherHoldsTheListenerNorItsStop) {
    // One byte every 1.5 s, as long as the test runs.
    std::atomic<bool> done{false};
    std::thread trickle([&] {
        LocalClient slow(listener.port());
        const std::string bytes = "GET /auth/callback?code=slow HTTP/1.1\r\n";
        for (size_t i = 0; i < bytes.size() && !done; ++i) {
            if (!slow.send(bytes.substr(i, 1))) break;
            for (int t = 0; t < 15 && !done; ++t) std::this_thread::sleep_for(100ms);
        }
    });
    std::this_thread::sleep_for(200ms);
    // The real redirect is answered once the slow client's short deadline has passed.
    const auto before = std::chrono::steady_clock::now();
    EXPECT_EQ(get(listener.port(), std::string("/auth/callback?code=real&state=") + kState), 200);
    EXPECT_LT(std::chrono::steady_clock::now() - before, LoopbackRedirectListener::ReadDeadline + 1500ms);
    EXPECT_EQ(takenUrlsOnceOne().size(), 1u);
    done = true;
    trickle.join();
}

TEST_F(RedirectListener, StoppingNeverWaitsOnAClient) {
    LocalClient slow(listener.port());
    ASSERT_TRUE(slow.send("GET /auth/cal"));
    std::this_thread::sleep_for(200ms);  // the listener is reading from it now
    const auto before = std::chrono::steady_clock::now();
    listener.stop();
    EXPECT_LT(std::chrono::steady_clock::now() - before, 500ms);
    EXPECT_TRUE(takenUrls().empty());
}

}  // namespace
}  // namespace signin_tests
