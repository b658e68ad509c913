#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include "engine/http/HttpClient.h"
#include "engine/http/Url.h"
#include "engine/scene/Component.h"
#include "engine/tasks/MainThreadDispatcher.h"
#include "engine/scene/GameObject.h"
#include "engine/tasks/Tasks.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/LoopbackBackend.h"
#include "tests/support/LoopbackGraphQL.h"

using namespace engine;
using namespace engine::http;
using testing_support::LoopbackBackend;

namespace {

class HttpClientTest : public testing_support::EngineFixture {
protected:
    // Runs the request through send() and the frame loop until the reply is delivered.
    std::optional<HttpResponse> sendAndWait(HttpRequest request) {
        // The request is taken by value and moved on, so a caller that passes an lvalue keeps its
        // own copy and can change and send it again.
        auto out = awaitTask(HttpClient::send(std::move(request)));
        // Not fatal: an empty result is reported here and still returned, so callers assert on it
        // before they dereference it.
        EXPECT_TRUE(out.has_value());
        return out;
    }

    // The name becomes the last part of the path: "slow" gives /rest/v1/rpc/slow, the route that a
    // fault injected for "rpc/slow" applies to.
    HttpRequest rpcRequest(const std::string& name, std::string body = "{}") {
        HttpRequest r;
        r.method = HttpMethod::Post;
        r.url = backend.url() + "/rest/v1/rpc/" + name;
        r.header("apikey", backend.anonKey()).header("Content-Type", "application/json");
        r.body = std::move(body);
        return r;
    }

    // Google Test builds a new fixture for each test, so each one starts with a backend of its
    // own.
    LoopbackBackend backend;
};

// A port that was just free: nobody listens there.
int closedPort() {
    // The socket is bound but never listens, and it is closed before the number is returned, so a
    // connect to that port is refused.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose a free port; getsockname() then reads back which one it was.
    addr.sin_port = 0;
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

// Answers one connection with `head` (by default bytes that are not HTTP), then sends `repeat`
// over and over (at most 4 GiB) until the client hangs up, then closes.
class GarbageServer {
public:
    // Binding and listening happen here, before the thread starts, so port() is valid and a client
    // may connect as soon as the constructor returns. The backlog holds that client until the
    // thread accepts it.
    explicit GarbageServer(std::string head = "SSH-2.0-not-http\r\n\r\nnothing here\r\n", std::string repeat = {}) {
        _fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        ::getsockname(_fd, reinterpret_cast<sockaddr*>(&addr), &len);
        _port = ntohs(addr.sin_port);
        ::listen(_fd, 4);
        // The thread owns both strings but reads _fd through this, so the object must outlive it;
        // the join in the destructor sees to that.
        _thread = std::thread([this, head = std::move(head), repeat = std::move(repeat)] {
            const int c = ::accept(_fd, nullptr, nullptr);
            // accept() fails when the destructor shuts the listener down before any client came,
            // and the thread then just ends.
            if (c < 0) return;
            char buffer[4096];
            (void)::recv(c, buffer, sizeof buffer, 0);
            (void)::send(c, head.data(), head.size(), MSG_NOSIGNAL);
            // An empty repeat skips the loop, as sent would never grow. The limit is computed in
            // size_t because 4 << 30 does not fit an int. MSG_NOSIGNAL turns a client that hung up
            // into a failed send, which ends the loop, instead of a SIGPIPE that would kill the
            // test process.
            for (std::size_t sent = 0; !repeat.empty() && sent < (std::size_t{4} << 30); sent += repeat.size())
                if (::send(c, repeat.data(), repeat.size(), MSG_NOSIGNAL) <= 0) break;
            // Gives the client a moment to read the reply before the connection closes.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            ::close(c);
        });
    }
    // The order matters: on Linux, shutdown() wakes a thread still blocked in accept(), which
    // close() alone does not do, and without that the join could wait forever. A thread that is
    // still flooding ends once its client hangs up.
    ~GarbageServer() {
        ::shutdown(_fd, SHUT_RDWR);
        ::close(_fd);
        _thread.join();
    }
    int port() const { return _port; }

private:
    int _fd = -1;
    int _port = 0;
    std::thread _thread;
};

// Has no behaviour; it only gives a task an owner that can be destroyed.
class Holder final : public Component {};

// Connects to 127.0.0.1:port, waits, then sends one GET and returns how many reply bytes came.
long bytesAnsweredToALateRequest(int port, const std::string& path, std::chrono::milliseconds wait) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    // A failed connect gives -1, which fails the caller's "more than 0" check just as a missing
    // reply does.
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return ::close(fd), -1;
    // Limits the read to five seconds, so a server that never answers makes recv() return -1
    // instead of hanging the test.
    timeval deadline{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &deadline, sizeof deadline);
    // The pause falls between connect and send, so the server sees an open connection with nothing
    // on it yet.
    std::this_thread::sleep_for(wait);
    const std::string request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    (void)::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    char buffer[512];
    // One read is enough: a positive count proves that an answer came, not how long it is. 0 means
    // the server closed without answering.
    const long received = ::recv(fd, buffer, sizeof buffer, 0);
    ::close(fd);
    return received;
}

}  // namespace

TEST_F(HttpClientTest, DeliversStatusBodyAndHeadersOnTheMainLoop) {
    auto request = rpcRequest("get_player_released_count", R"({"p_wallet":"0xabc"})");
    std::optional<bool> onMain;
    std::optional<HttpResponse> out;
    // The lambda captures nothing and takes what it needs as parameters. Those are kept in the
    // coroutine frame, whereas captures live in the lambda object, a temporary that is gone once
    // this statement ends and before the reply arrives.
    Tasks::run([](HttpRequest r, std::optional<HttpResponse>& o, std::optional<bool>& main) -> Task<> {
        o = co_await HttpClient::send(std::move(r));
        // Read straight after the await, so it tells which thread the task was resumed on.
        main = MainThreadDispatcher::isMainThread();
    }(std::move(request), out, onMain));
    // The task sets onMain right after out with no suspension between them, so both hold a value
    // by the time this returns.
    ASSERT_TRUE(stepUntil([&] { return out.has_value(); }));
    EXPECT_TRUE(*onMain);
    EXPECT_TRUE(out->ok());
    EXPECT_EQ(out->status, 200);
    EXPECT_EQ(out->body, "0");
    EXPECT_EQ(out->header("content-type"), "application/json");
}

TEST_F(HttpClientTest, AnErrorStatusIsATransportSuccessButNotOk) {
    backend.injectFault("rpc/get_player_released_count", {LoopbackBackend::Fault::Kind::Status, 503});
    const auto out = sendAndWait(rpcRequest("get_player_released_count"));
    ASSERT_TRUE(out);
    // A complete HTTP exchange took place, so the transport counts as fine; only ok() also looks
    // at the status.
    EXPECT_TRUE(out->transportOk());
    EXPECT_FALSE(out->ok());
    EXPECT_EQ(out->status, 503);
}

TEST_F(HttpClientTest, TransportFailuresComeBackAsTheirKind) {
    // Answers a single connection, which is enough because just one case below uses it.
    GarbageServer garbage;
    // Each case fails at a different stage: no listener, an https URL on a port that speaks plain
    // HTTP, a reply that is not HTTP, and a port above 65535 that is refused as malformed.
    struct Case {
        std::string name;
        std::string url;
        HttpErrorKind kind;
    } cases[] = {
        {"refused", "http://127.0.0.1:" + std::to_string(closedPort()) + "/x", HttpErrorKind::Refused},
        {"tls", "https://127.0.0.1:" + std::to_string(backend.port()) + "/rest/v1/rpc/x", HttpErrorKind::Tls},
        {"not http", "http://127.0.0.1:" + std::to_string(garbage.port()) + "/", HttpErrorKind::Malformed},
        {"bad url", "http://127.0.0.1:99999/", HttpErrorKind::Malformed},
    };
    for (const auto& c : cases) {
        HttpRequest r;
        r.url = c.url;
        r.connectTimeout = std::chrono::milliseconds(2000);
        r.totalTimeout = std::chrono::milliseconds(3000);
        const HttpResponse out = HttpClient::perform(r);
        EXPECT_EQ(out.error, c.kind) << c.name << ": " << out.errorMessage;
        // The status stays 0 even for the garbage server, which did send bytes: only a usable
        // reply sets it.
        EXPECT_EQ(out.status, 0) << c.name;
        EXPECT_FALSE(out.errorMessage.empty()) << c.name;
    }
}

TEST_F(HttpClientTest, AServerThatNeverAnswersEndsInATimeOut) {
    backend.injectFault("rpc/slow", {LoopbackBackend::Fault::Kind::Hang});
    auto request = rpcRequest("slow");
    request.totalTimeout = std::chrono::milliseconds(300);
    const auto started = std::chrono::steady_clock::now();
    const HttpResponse out = HttpClient::perform(request);
    EXPECT_EQ(out.error, HttpErrorKind::Timeout);
    // Ten times the 300 ms limit, so a loaded machine still passes while a request that ignores
    // its time out does not.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
}

// Whatever the server sends, the client holds no more than the request's cap and ends quickly.
TEST_F(HttpClientTest, AReplyPastTheRequestsCapEndsAsTooLarge) {
    // A chunk starts with its size in hex: 10000 is 65536, the same as the 0x10000 bytes that
    // follow, so the endless body stays valid chunked data.
    const std::string chunk = "10000\r\n" + std::string(0x10000, 'x') + "\r\n";
    struct Case {
        const char* name;
        std::string head;
        std::string repeat;
    };
    // None of these replies finishes in a normal way: the first never sends the closing zero-size
    // chunk, the second announces 2147483648 bytes up front, and the third never reaches the blank
    // line that ends the headers.
    const Case cases[] = {
        {"endless chunked body", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n", chunk},
        {"declared 2 GiB", "HTTP/1.1 200 OK\r\nContent-Length: 2147483648\r\n\r\n", std::string(0x10000, 'x')},
        {"endless headers", "HTTP/1.1 200 OK\r\n", "X-Pad: " + std::string(1000, 'p') + "\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new server for each case, since one answers only one connection. Its destructor joins
        // the flooding thread, so the loop moves on only after the client has dropped the
        // connection.
        GarbageServer flood(c.head, c.repeat);
        HttpRequest r;
        r.url = "http://127.0.0.1:" + std::to_string(flood.port()) + "/snapshot";
        // 1 << 20 is 1048576, the number expected in the error message below.
        r.maxReplyBytes = 1 << 20;
        const auto started = std::chrono::steady_clock::now();
        const HttpResponse out = HttpClient::perform(r);
        EXPECT_EQ(out.error, HttpErrorKind::TooLarge) << out.errorMessage;
        EXPECT_NE(out.errorMessage.find("more than 1048576 bytes"), std::string::npos) << out.errorMessage;
        // What had arrived before the cap is thrown away, and the status is 0 although the server
        // had sent 200.
        EXPECT_TRUE(out.body.empty());
        EXPECT_EQ(out.status, 0);
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    }
}

TEST_F(HttpClientTest, AReplyWithinTheCapComesWhole) {
    backend.injectFault("rpc/big", {LoopbackBackend::Fault::Kind::Body, 200, 0, -1, std::string(1000, '7')});
    auto request = rpcRequest("big");
    // The body is exactly 1000 bytes, so this cap lets it through and 999 does not: the cap itself
    // is still allowed.
    request.maxReplyBytes = 1000;
    const auto whole = sendAndWait(request);
    ASSERT_TRUE(whole);
    EXPECT_TRUE(whole->ok()) << whole->errorMessage;
    EXPECT_EQ(whole->body.size(), 1000u);
    request.maxReplyBytes = 999;
    const auto over = sendAndWait(request);
    ASSERT_TRUE(over);
    // The awaited result still holds a response here; failures are reported inside it, not by an
    // empty optional.
    EXPECT_EQ(over->error, HttpErrorKind::TooLarge);
    EXPECT_EQ(effectiveMaxReplyBytes(HttpRequest{}), HttpRequest::DefaultMaxReplyBytes);
}

TEST(HttpRequestTimeouts, ARequestWithoutTimeOutsIsSentWithTheDefaults) {
    HttpRequest request;
    // Zero and negative values both count as "not set" and give the default; a positive one, such
    // as 250 ms below, is used as it is.
    request.connectTimeout = std::chrono::milliseconds(0);
    request.totalTimeout = std::chrono::milliseconds(-1);
    EXPECT_EQ(effectiveConnectTimeout(request), HttpRequest::DefaultConnectTimeout);
    EXPECT_EQ(effectiveTotalTimeout(request), HttpRequest::DefaultTotalTimeout);
    request.totalTimeout = std::chrono::milliseconds(250);
    EXPECT_EQ(effectiveTotalTimeout(request), std::chrono::milliseconds(250));
}

TEST_F(HttpClientTest, AReplyCutOffAfterItsHeadersIsDropped) {
    backend.injectFault("rpc/get_player_released_count", {LoopbackBackend::Fault::Kind::DropAfterApply});
    const HttpResponse out = HttpClient::perform(rpcRequest("get_player_released_count"));
    EXPECT_EQ(out.error, HttpErrorKind::Dropped) << out.errorMessage;
    EXPECT_TRUE(out.body.empty());
}

TEST_F(HttpClientTest, DestroyingTheOwnerStopsTheTransferAndDeliversNothing) {
    backend.injectFault("rpc/slow", {LoopbackBackend::Fault::Kind::Hang});
    auto& holder = GameObject::create("Caller").add<Holder>();
    bool delivered = false;
    auto request = rpcRequest("slow");
    // Far longer than the five seconds allowed below, so a count that drops in time comes from
    // destroying the owner and not from this time out.
    request.totalTimeout = std::chrono::milliseconds(20000);
    // The count is static and not tied to this test, so it is compared with its value before the
    // call and not with zero.
    const long before = HttpClient::inFlightCount();
    Tasks::run([](HttpRequest r, bool& d) -> Task<> {
        (void)co_await HttpClient::send(std::move(r));
        d = true;
    }(std::move(request), delivered), holder.handle());
    // Waits until the transfer is really under way; otherwise destroying the owner might only stop
    // a task that had not sent anything.
    ASSERT_TRUE(stepUntil([&] { return HttpClient::inFlightCount() > before; }));
    holder.destroy();
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(stepUntil([&] { return HttpClient::inFlightCount() == before; }));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    // A few more frames give a late delivery the chance to show up before the flag is checked.
    step(3);
    EXPECT_FALSE(delivered);
}

// A client held back between its connect and its request (a loaded machine) is still answered:
// the test doubles never drop a request nobody asked them to drop.
TEST(LoopbackServers, AnswerARequestSentAWhileAfterTheConnect) {
    LoopbackBackend backend;
    testing_support::LoopbackGraphQL graphql;
    for (const auto wait : {std::chrono::milliseconds(0), std::chrono::milliseconds(60), std::chrono::milliseconds(400)}) {
        SCOPED_TRACE(wait.count());
        // Any reply will do, even an error status: the check is only that some bytes came back.
        EXPECT_GT(bytesAnsweredToALateRequest(backend.port(), "/rest/v1/rpc/x", wait), 0);
        EXPECT_GT(bytesAnsweredToALateRequest(graphql.port(), "/graphql", wait), 0);
    }
}

TEST(UrlHelpers, PercentEncodingKeepsOnlyUnreservedBytes) {
    // Encoding works on bytes, so é, two bytes in UTF-8, becomes %C3%A9, while the dot is
    // unreserved and stays.
    EXPECT_EQ(percentEncode("eq.a b&c=d/é"), "eq.a%20b%26c%3Dd%2F%C3%A9");
    // The last "%2" lacks its second digit and is kept as plain text.
    EXPECT_EQ(percentDecode("a%20b%2"), "a b%2");
    EXPECT_EQ(percentDecode("a+b", true), "a b");
    EXPECT_EQ(withoutQuery("http://h/p?access_token=x#y"), "http://h/p");
}

TEST(UrlHelpers, ParametersComeFromTheQueryThenTheFragment) {
    // Five pairs go in and four come out: " =x" has an empty name once trimmed and is dropped.
    // "flag" without "=" gets an empty value, " r " is trimmed, %2B becomes "+", and a literal "+"
    // is kept and not read as a space.
    const auto p = urlParameters("app://cb?code=a%2Bb&flag& =x#access_token=t+1&refresh_token= r ");
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(p[0], (std::pair<std::string, std::string>{"code", "a+b"}));
    EXPECT_EQ(p[1], (std::pair<std::string, std::string>{"flag", ""}));
    EXPECT_EQ(p[2], (std::pair<std::string, std::string>{"access_token", "t+1"}));
    EXPECT_EQ(p[3], (std::pair<std::string, std::string>{"refresh_token", "r"}));
}
