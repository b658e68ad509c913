/*
 * Runs BackendClient against a LoopbackBackend living in the test process and checks sign-in,
 * refresh, sign-out, links, table reads and rpc calls, with their failures. The fixture holds the
 * backend, a client, the auth states that client reports, a log capture and one session store
 * shared by the clients makeClient builds. Token lifetimes and faults are set on the backend
 * before the call they are meant to affect, and request counts taken before and after show what
 * was sent. The BackendReplies tests call the reply parsers directly, without a backend.
 */
#include <gtest/gtest.h>

#include <limits>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>
#include <string>
#include <vector>

#include "engine/backend/BackendClient.h"
#include "engine/crypto/Base64.h"
#include "engine/crypto/Crypto.h"
#include "engine/log/Log.h"
#include "engine/tasks/Tasks.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/LoopbackBackend.h"

using namespace engine;
using namespace engine::backend;
using testing_support::LoopbackBackend;
using Fault = LoopbackBackend::Fault;
using nlohmann::json;

namespace {

// Keeps the stored session as text, as a real store would.
class MemoryPersistence final : public ISessionPersistence {
public:
    void SaveSession(const BackendSession& session) override {
        stored = session.toJson();
        ++saves;
    }
    void DestroySession() override {
        stored.reset();
        ++destroys;
    }
    std::optional<BackendSession> LoadSession() override {
        if (!stored) return std::nullopt;
        // Goes back through the parser, so text it cannot read counts as no stored session. The
        // current time is passed because a lifetime given in seconds is counted from it.
        return parseSession(*stored, BackendClient::nowUnixSeconds());
    }
    // Empty until the first save and again after a destroy.
    std::optional<std::string> stored;
    // Counts writes, so a test can tell a session that was saved again from one that was left
    // alone.
    int saves = 0;
    int destroys = 0;
};

class BackendClientTest : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The store has to exist before makeClient, which puts this pointer into the client's
        // options.
        persistence = std::make_shared<MemoryPersistence>();
        client = makeClient();
        // Listens to the fixture's own client. Clients a test makes later do not add to states.
        client->addAuthStateListener([this](AuthState s) { states.push_back(s); });
    }

    // Clients from here have separate sessions in memory but share one store, so a second one can
    // play a restarted app. The total time-out is a parameter because the fault test needs a short
    // one.
    std::unique_ptr<BackendClient> makeClient(std::chrono::milliseconds total = std::chrono::milliseconds(5000)) {
        BackendOptions options;
        options.url = backend.url();
        options.anonKey = backend.anonKey();
        options.persistence = persistence;
        options.connectTimeout = std::chrono::milliseconds(2000);
        options.totalTimeout = total;
        return std::make_unique<BackendClient>(options);
    }


    // The nonce is built from the subject, and the same raw text goes into the token and the call,
    // so the two match. Another subject gives another user.
    AuthResult signInGoogle(const std::string& subject = "g-1", const std::string& email = "ana@example.com") {
        const std::string nonce = "raw-nonce-" + subject;
        return await(client->signInWithIdToken("google", backend.makeIdToken(subject, email, nonce), nonce));
    }

    // Declared before the client, so it is destroyed after it and the server outlives the client
    // that talks to it.
    LoopbackBackend backend;
    std::shared_ptr<MemoryPersistence> persistence;
    std::unique_ptr<BackendClient> client;
    std::vector<AuthState> states;
    LogCapture log;
};

}  // namespace

TEST_F(BackendClientTest, IdTokenSignInWithItsRawNonceMakesASavedSessionAndReportsSignedIn) {
    const AuthResult result = signInGoogle();
    ASSERT_TRUE(result.ok()) << result.error.message;
    ASSERT_TRUE(client->currentSession());
    ASSERT_NE(client->currentUser(), nullptr);
    EXPECT_EQ(client->currentUser()->id, backend.userIdForSubject("g-1"));
    EXPECT_EQ(client->currentUser()->email, "ana@example.com");
    EXPECT_FALSE(client->currentUser()->isAnonymous);
    EXPECT_GT(client->currentSession()->expiresAt, BackendClient::nowUnixSeconds());
    // Compares the whole list, so a second report of the same sign-in would fail too.
    EXPECT_EQ(states, std::vector<AuthState>{AuthState::SignedIn});
    ASSERT_TRUE(persistence->stored);
    // The time passed here does not matter, since just the tokens and the user id are compared.
    const auto reread = parseSession(*persistence->stored, 0);
    ASSERT_TRUE(reread);
    EXPECT_EQ(reread->accessToken, client->currentSession()->accessToken);
    EXPECT_EQ(reread->refreshToken, client->currentSession()->refreshToken);
    EXPECT_EQ(reread->user->id, client->currentUser()->id);
}

TEST_F(BackendClientTest, AnIdTokenWithTheWrongNonceIsRejectedAndChangesNothing) {
    // The token is made for the nonce "right" while the call presents "wrong", so the backend
    // answers 400.
    const AuthResult result =
        await(client->signInWithIdToken("google", backend.makeIdToken("g-1", "a@b.c", "right"), std::string("wrong")));
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.error.failure, BackendFailure::Status);
    EXPECT_EQ(result.error.status, 400);
    EXPECT_FALSE(client->currentSession());
    EXPECT_TRUE(states.empty());
    EXPECT_EQ(persistence->saves, 0);
    EXPECT_TRUE(log.contains(LogLevel::Warning, "[BackendClient] sign-in with id token failed: HTTP 400"));
}

TEST_F(BackendClientTest, AnonymousSignUpGivesAnAnonymousUser) {
    const AuthResult result = await(client->signInAnonymously());
    ASSERT_TRUE(result.ok());
    ASSERT_NE(client->currentUser(), nullptr);
    EXPECT_TRUE(client->currentUser()->isAnonymous);
    EXPECT_EQ(states, std::vector<AuthState>{AuthState::SignedIn});
}

TEST_F(BackendClientTest, RefreshRotatesTheRefreshTokenAndTheOldOneStopsWorking) {
    ASSERT_TRUE(signInGoogle().ok());
    // Copies, because the refresh replaces the session these values are read from.
    const std::string oldRefresh = client->currentSession()->refreshToken;
    const std::string oldAccess = client->currentSession()->accessToken;
    const AuthResult refreshed = await(client->refreshSession());
    ASSERT_TRUE(refreshed.ok());
    EXPECT_NE(client->currentSession()->refreshToken, oldRefresh);
    EXPECT_NE(client->currentSession()->accessToken, oldAccess);
    EXPECT_EQ(states.back(), AuthState::TokenRefreshed);
    // One save from the sign-in and one from the refresh. Without the second, a restart would load
    // a refresh token that is already spent.
    EXPECT_EQ(persistence->saves, 2);

    // The first client now holds the new pair, so a second client is needed to present the old
    // one.
    auto second = makeClient();
    // The old access token still names a live session; its refresh token is spent.
    ASSERT_TRUE(await(second->setSession(oldAccess, oldRefresh)).ok());
    const AuthResult spent = await(second->refreshSession());
    EXPECT_FALSE(spent.ok());
    EXPECT_EQ(spent.error.status, 400);
    EXPECT_TRUE(log.contains(LogLevel::Warning, "[BackendClient] session refresh failed: HTTP 400"));
}

TEST_F(BackendClientTest, SetSessionReadsTheUserAndRefreshesAnExpiredAccessToken) {
    ASSERT_TRUE(signInGoogle().ok());
    const BackendSession live = *client->currentSession();
    auto other = makeClient();
    const AuthResult set = await(other->setSession(live.accessToken, live.refreshToken));
    ASSERT_TRUE(set.ok());
    EXPECT_EQ(other->currentUser()->id, live.user->id);
    // The one token request is the sign-in's: a live access token is accepted without a refresh.
    EXPECT_EQ(backend.requestCount("auth/token"), 1);

    // Tokens issued from here on are already ten seconds past their expiry.
    backend.setAccessTokenLifetime(-10);
    ASSERT_TRUE(signInGoogle("g-2", "b@example.com").ok());
    const BackendSession expired = *client->currentSession();
    EXPECT_TRUE(expired.isExpired(BackendClient::nowUnixSeconds()));
    // Has to be restored before the refresh, or the renewed token would be expired from the start
    // as well.
    backend.setAccessTokenLifetime(3600);
    // Taken after the second sign-in, so the one extra request can only be the refresh inside
    // setSession.
    const int tokenCalls = backend.requestCount("auth/token");
    const AuthResult renewed = await(other->setSession(expired.accessToken, expired.refreshToken));
    ASSERT_TRUE(renewed.ok());
    EXPECT_EQ(backend.requestCount("auth/token"), tokenCalls + 1);
    EXPECT_FALSE(other->currentSession()->isExpired(BackendClient::nowUnixSeconds()));
    EXPECT_EQ(other->currentUser()->email, "b@example.com");
}

TEST_F(BackendClientTest, GlobalSignOutEndsEverySessionOfTheUserAndDestroysTheStoredOne) {
    ASSERT_TRUE(signInGoogle().ok());
    auto phone = makeClient();
    const std::string nonce = "n2";
    // The same subject as the first sign-in, so this is a second session of one user, not another
    // user.
    ASSERT_TRUE(await(phone->signInWithIdToken("google", backend.makeIdToken("g-1", "ana@example.com", nonce), nonce)).ok());

    const StatusResult out = await(client->signOut(SignOutScope::Global));
    ASSERT_TRUE(out.ok());
    EXPECT_FALSE(client->currentSession());
    EXPECT_EQ(states.back(), AuthState::SignedOut);
    EXPECT_GE(persistence->destroys, 1);
    EXPECT_FALSE(persistence->stored);
    // The other device's tokens are dead too.
    EXPECT_FALSE(await(phone->getUser(phone->currentSession()->accessToken)).ok());
    // This client was not told of the sign-out and still holds its session, so the failure comes
    // from the backend refusing the token.
    EXPECT_FALSE(await(phone->refreshSession()).ok());
}

TEST_F(BackendClientTest, AFailedSignOutKeepsTheSession) {
    ASSERT_TRUE(signInGoogle().ok());
    // The backend answers the sign-out with an error, so its sessions may still be live. Dropping
    // the local one would leave the user no way to try again.
    backend.injectFault("auth/logout", {Fault::Kind::Status, 500});
    const StatusResult out = await(client->signOut());
    EXPECT_FALSE(out.ok());
    EXPECT_TRUE(client->currentSession());
    EXPECT_TRUE(persistence->stored);
    EXPECT_EQ(states.back(), AuthState::SignedIn);
    EXPECT_TRUE(log.contains(LogLevel::Warning, "[BackendClient] sign-out failed: HTTP 500"));
}

TEST_F(BackendClientTest, ARedirectUrlWithTokensInItsFragmentMakesTheSession) {
    ASSERT_TRUE(signInGoogle().ok());
    const BackendSession live = *client->currentSession();
    auto other = makeClient();
    // The tokens come after the '#', as form-style pairs, and are used without any sign-in started
    // on this client.
    const AuthResult out = await(other->sessionFromUrl("pellucine://auth#access_token=" + live.accessToken +
                                                       "&refresh_token=" + live.refreshToken + "&expires_in=3600"));
    ASSERT_TRUE(out.ok());
    EXPECT_EQ(other->currentUser()->id, live.user->id);
}

TEST_F(BackendClientTest, ARedirectCodeIsExchangedWithTheVerifierOfTheSignInStartedHere) {
    // The client keeps the secret verifier and hands out the challenge derived from it. The
    // backend ties its code to that challenge, so the exchange works just for the client that
    // began it.
    const std::string challenge = client->beginPkce();
    // A SHA-256 hash has 32 bytes, which make 43 base64url characters without padding.
    ASSERT_EQ(challenge.size(), 43u);
    const std::string code = backend.issueAuthCode("g-7", "cy@example.com", challenge);
    const AuthResult out = await(client->sessionFromUrl("http://127.0.0.1:1234/callback?code=" + code));
    ASSERT_TRUE(out.ok()) << out.error.message;
    EXPECT_EQ(client->currentUser()->email, "cy@example.com");
    // The verifier is used once: the same link again is refused here, without a request.
    const int calls = backend.requestCount("auth/token");
    EXPECT_FALSE(await(client->sessionFromUrl("http://127.0.0.1:1234/callback?code=" + code)).ok());
    EXPECT_EQ(backend.requestCount("auth/token"), calls);
}

TEST_F(BackendClientTest, ACodeWithAnotherVerifierOrAnErrorLinkFails) {
    // Leaves a pending verifier in the client. The code below is tied to a different challenge, so
    // the exchange does reach the backend and is refused there with 400.
    client->beginPkce();
    const std::string code = backend.issueAuthCode("g-7", "cy@example.com", "not-the-challenge");
    const AuthResult wrong = await(client->sessionFromUrl("app://cb?code=" + code));
    EXPECT_FALSE(wrong.ok());
    EXPECT_EQ(wrong.error.status, 400);

    // A link can carry text from anyone, so the client reports a fixed message of its own and
    // keeps the link's description out of the log.
    const AuthResult denied = await(client->sessionFromUrl("app://cb?error=access_denied&error_description=User+said+no"));
    EXPECT_EQ(denied.error.failure, BackendFailure::Rejected);
    EXPECT_EQ(denied.error.message, "the sign-in link reports an error");
    EXPECT_FALSE(log.contains("User said no"));
    EXPECT_FALSE(client->currentSession());
}

TEST_F(BackendClientTest, AStoredSessionIsLoadedWithoutARequest) {
    ASSERT_TRUE(signInGoogle().ok());
    auto restarted = makeClient();
    // Adds up both endpoints a session could be checked through, so a request to either would show
    // in the later comparison.
    const long before = backend.requestCount("auth/token") + backend.requestCount("auth/user");
    ASSERT_TRUE(restarted->loadStoredSession());
    EXPECT_EQ(restarted->currentUser()->id, client->currentUser()->id);
    EXPECT_EQ(backend.requestCount("auth/token") + backend.requestCount("auth/user"), before);
}

TEST_F(BackendClientTest, AOneRowReadGivesTheRowOrNoRowWhichIsNotAnError) {
    ASSERT_TRUE(signInGoogle().ok());
    const std::string id = client->currentUser()->id;
    // No profile has been set for this user yet. The outcome is NoRow and no warning is logged, so
    // a caller can treat a missing row as a normal answer.
    RowResult none = await(client->fetchSingleRow("profiles", "id", id));
    EXPECT_EQ(none.outcome, RowResult::Outcome::NoRow);
    EXPECT_EQ(log.count(LogLevel::Warning), 0u);

    backend.setProfile(id, {{"id", id}, {"display_name", "Ana"}, {"email", "ana@example.com"}});
    RowResult row = await(client->fetchSingleRow("profiles", "id", id));
    ASSERT_TRUE(row.hasRow());
    EXPECT_EQ(json::parse(row.json)["display_name"], "Ana");
}

TEST_F(BackendClientTest, AFilterValueIsPercentEncodedSoItCannotAddConditions) {
    ASSERT_TRUE(signInGoogle().ok());
    const std::string id = client->currentUser()->id;
    backend.setProfile(id, {{"id", id}, {"display_name", "Ana"}});
    // Sent raw, the '&' would begin a second filter, id=eq. followed by Ana's id. Encoded, the
    // whole text is one value that equals no id.
    const RowResult sneaky = await(client->fetchSingleRow("profiles", "id", "nobody&id=eq." + id));
    EXPECT_EQ(sneaky.outcome, RowResult::Outcome::NoRow);
}

TEST_F(BackendClientTest, ARpcGivesTheFunctionsJsonText) {
    ASSERT_TRUE(signInGoogle().ok());
    const RpcResult out = await(client->rpc("load_pellucine_snapshot"));
    ASSERT_TRUE(out.ok()) << out.error.message;
    // The client hands over the reply as JSON text and leaves the parsing to its caller.
    const json reply = json::parse(out.content);
    EXPECT_FALSE(reply["exists"].get<bool>());
    EXPECT_EQ(reply["wallet"]["gold_balance"], 1'000'000);
}

TEST_F(BackendClientTest, EveryInjectedFaultGivesAClearFailureAndOneLogLine) {
    ASSERT_TRUE(signInGoogle().ok());
    const std::string user = client->currentUser()->id;
    // 400 ms is shorter than the hang and the 1000 ms delay below, so both end as time-outs. The
    // fixture's client, with 5000 ms, would simply wait for the late reply.
    auto shortClient = makeClient(std::chrono::milliseconds(400));
    // Takes over the session saved by the fixture's client through the shared store, so no second
    // sign-in is needed.
    shortClient->loadStoredSession();
    // One row for each way a call can go wrong. When a reply did arrive, transport stays None and
    // failure tells what was wrong with it; when none arrived, failure is Transport and transport
    // says why.
    struct Case {
        const char* name;
        Fault fault;
        BackendFailure failure;
        http::HttpErrorKind transport;
        // Whether the server carries out the change even though the client sees a failure.
        bool applied;
    } cases[] = {
        {"status", {Fault::Kind::Status, 503}, BackendFailure::Status, http::HttpErrorKind::None, false},
        {"malformed", {Fault::Kind::Malformed}, BackendFailure::Malformed, http::HttpErrorKind::None, false},
        {"empty", {Fault::Kind::Empty}, BackendFailure::Empty, http::HttpErrorKind::None, false},
        {"time-out", {Fault::Kind::Hang}, BackendFailure::Transport, http::HttpErrorKind::Timeout, false},
        {"late", {Fault::Kind::Delay, 0, 1000}, BackendFailure::Transport, http::HttpErrorKind::Timeout, true},
        {"dropped", {Fault::Kind::DropAfterApply}, BackendFailure::Transport, http::HttpErrorKind::Dropped, true},
    };
    for (auto& c : cases) {
        // Each fault is spent by a single call, so it cannot leak into the next case.
        c.fault.times = 1;
        backend.injectFault("rpc/sync_pellucine_snapshot", c.fault);
        // Cleared so that the count of one warning covers this case alone.
        log.clear();
        const int syncsBefore = backend.player(user).syncCount;
        const RpcResult out = await(shortClient->rpc("sync_pellucine_snapshot", {{"p_wallet_delta", {{"delta_gold", 5}}}}));
        EXPECT_EQ(out.error.failure, c.failure) << c.name;
        EXPECT_EQ(out.error.transport, c.transport) << c.name;
        EXPECT_TRUE(out.content.empty()) << c.name;
        EXPECT_EQ(log.count(LogLevel::Warning), 1u) << c.name;
        EXPECT_TRUE(log.contains("[BackendClient] rpc sync_pellucine_snapshot failed: ")) << c.name;
        // Such a failure does not prove that nothing happened, so a caller that sends the change
        // again may apply it twice. The count is polled because the client can give up before the
        // server gets that far.
        if (c.applied) {
            // A reply lost after the change: the server has it although the client saw a failure.
            EXPECT_TRUE(stepUntil([&] { return backend.player(user).syncCount == syncsBefore + 1; })) << c.name;
        } else {
            EXPECT_EQ(backend.player(user).syncCount, syncsBefore) << c.name;
        }
    }
    // With the faults used up the call works again.
    EXPECT_TRUE(await(shortClient->rpc("sync_pellucine_snapshot")).ok());
}

// Each reply is held to what it can carry: the caller's cap for a call, a session's for sign-in.
TEST_F(BackendClientTest, AReplyPastItsCapFailsWithOneClearLogLine) {
    // The body is valid JSON of 1 + 100000 + 1 = 100002 bytes, so size alone can make it fail. The
    // fault stays in force for both calls below.
    backend.injectFault("rpc/load_pellucine_snapshot", {Fault::Kind::Body, 200, 0, -1, "[" + std::string(100000, ' ') + "]"});
    log.clear();
    RpcResult out = await(client->rpc("load_pellucine_snapshot", nlohmann::ordered_json::object(), 1000));
    EXPECT_EQ(out.error.failure, BackendFailure::Transport);
    EXPECT_EQ(out.error.transport, http::HttpErrorKind::TooLarge);
    EXPECT_TRUE(out.content.empty());
    EXPECT_EQ(log.count(LogLevel::Warning), 1u);
    EXPECT_TRUE(log.contains("[BackendClient] rpc load_pellucine_snapshot failed: no reply (reply too large (more than 1000 bytes))"));
    // The same reply under a larger cap passes, which shows that the first failure came from the
    // cap.
    out = await(client->rpc("load_pellucine_snapshot", nlohmann::ordered_json::object(), 200000));
    EXPECT_TRUE(out.ok()) << out.error.message;
    EXPECT_EQ(out.content.size(), 100002u);  // checked on a worker, being large

    // A well-formed session whose padding alone is as long as the cap, so the text around it
    // pushes the reply over. It would otherwise be a usable sign-in.
    const std::string huge = R"({"access_token":"t","user":{"id":"u","pad":")" +
                             std::string(BackendClient::MaxSessionReplyBytes, 'p') + "\"}}";
    backend.injectFault("auth/signup", {Fault::Kind::Body, 200, 0, -1, huge});
    log.clear();
    const AuthResult session = await(client->signInAnonymously());
    EXPECT_FALSE(session.ok());
    EXPECT_EQ(session.error.transport, http::HttpErrorKind::TooLarge);
    EXPECT_FALSE(client->currentSession().has_value());
    EXPECT_TRUE(log.contains("[BackendClient] anonymous sign-in failed: no reply (reply too large"));
}

TEST_F(BackendClientTest, WithoutABackendNothingIsSentAndTheCallSaysSo) {
    BackendOptions options;
    // Default options carry no address or key. The calls must still finish with a result, so
    // callers need no special path for a game set up without a backend.
    BackendClient none(options);
    EXPECT_FALSE(none.configured());
    const RpcResult out = await(none.rpc("get_shop_catalog"));
    EXPECT_EQ(out.error.failure, BackendFailure::NotConfigured);
    const AuthResult auth = await(none.signInAnonymously());
    EXPECT_EQ(auth.error.failure, BackendFailure::NotConfigured);
}

TEST_F(BackendClientTest, ARefusedConnectionIsATransportFailure) {
    BackendOptions options;
    {
        // Lives only to the end of this block. Its address stays in the options, but nothing
        // listens there any more, so the connection is refused.
        LoopbackBackend gone;
        options.url = gone.url();
        options.anonKey = gone.anonKey();
    }
    options.connectTimeout = std::chrono::milliseconds(1000);
    BackendClient orphan(options);
    const RpcResult out = await(orphan.rpc("get_shop_catalog"));
    EXPECT_EQ(out.error.failure, BackendFailure::Transport);
    EXPECT_EQ(out.error.transport, http::HttpErrorKind::Refused);
}

TEST(BackendReplies, SessionReaderTakesTheExpiryFromTheTokenWhenTheReplyLacksIt) {
    const std::string payload = engine::base64UrlEncode(Crypto::bytesOf(R"({"exp":1900000000})"));
    // Three parts joined by dots, as in a JWT; the expiry claim sits in the middle one.
    const std::string token = "e30." + payload + ".sig";
    const auto s = parseSession(R"({"access_token":")" + token + R"(","refresh_token":"r","user":{"id":"u"}})", 100);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->expiresAt, 1900000000);
    EXPECT_EQ(s->user->id, "u");
    // With no claim to read, the lifetime is counted from the time passed in: 100 + 60 = 160.
    const auto fromIn = parseSession(R"({"access_token":"opaque","expires_in":60})", 100);
    ASSERT_TRUE(fromIn);
    EXPECT_EQ(fromIn->expiresAt, 160);
    // Without an access token there is no session at all.
    EXPECT_FALSE(parseSession(R"({"refresh_token":"r"})", 0));
    EXPECT_FALSE(parseSession("not json", 0));
    // A user without an id is left out, but the session itself is kept.
    EXPECT_FALSE(parseSession(R"({"access_token":"t","user":{"email":"no id"}})", 0)->user);
}

// An absurd stated expiry would never be refreshed: the token's own expiry bounds it.
TEST(BackendReplies, AnAbsurdExpiryIsNotTrustedPastTheTokensOwn) {
    // The claim below is this time plus 3600, so the token really lasts one hour.
    const std::int64_t now = 1'800'000'000;
    const std::string claim = engine::base64UrlEncode(Crypto::bytesOf(R"({"exp":1800003600})"));
    const std::string token = "e30." + claim + ".sig";
    struct Case {
        // Kept as text and pasted into the reply unquoted, since some of these values do not fit
        // any integer type.
        const char* statedExpiresAt;
        std::int64_t withClaim;
        std::int64_t withoutClaim;  // an opaque token issued for an hour
    };
    const Case cases[] = {
        {"9223372036854775807", 1'800'003'600, now + 3600},
        {"31556952000000000000", 1'800'003'600, now + 3600},  // year 1e12, past any integer
        {"1e12", 1'800'003'600, now + 3600},
        {"-5", 1'800'003'600, now + 3600},
        {"1800001800", 1'800'001'800, 1'800'001'800},  // earlier than the claim: kept
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statedExpiresAt);
        // Starts with the quote that closes the access token's string, so it has to follow the
        // token directly.
        const std::string tail = std::string(R"(","expires_in":3600,"expires_at":)") + c.statedExpiresAt + "}";
        const auto signed_ = parseSession(R"({"access_token":")" + token + tail, now);
        ASSERT_TRUE(signed_);
        // A stated expiry can shorten the token's life but not lengthen it: 1800001800 lies before
        // the claim and is kept, while 1e12 is cut back to 1800003600. A negative value falls back
        // to the claim as well.
        EXPECT_EQ(signed_->expiresAt, c.withClaim);
        const auto opaque = parseSession(R"({"access_token":"opaque)" + tail, now);
        ASSERT_TRUE(opaque);
        // An opaque token has no claim, so the bound comes from expires_in instead: now + 3600.
        EXPECT_EQ(opaque->expiresAt, c.withoutClaim);
    }
    // With neither a claim nor a lifetime to bound it, the huge value is dropped and the result is
    // 0.
    EXPECT_EQ(trustedExpiry("opaque", 0, std::numeric_limits<std::int64_t>::max(), now), 0);
}

TEST(BackendReplies, ErrorMessagesArePrintableAndShort) {
    // The description is preferred to the short error name, and the line break becomes a space so
    // the message stays on one log line.
    EXPECT_EQ(parseErrorMessage(R"({"error":"invalid_grant","error_description":"bad\ncode"})"), "bad code");
    EXPECT_EQ(parseErrorMessage(R"({"msg":"m"})"), "m");
    // 500 characters are cut to 200, so a long reply cannot flood the log.
    EXPECT_EQ(parseErrorMessage(std::string(R"({"message":")") + std::string(500, 'x') + "\"}").size(), 200u);
    EXPECT_EQ(parseErrorMessage("[]"), "");
    EXPECT_EQ(parseErrorCode(R"({"code":"PGRST116"})"), "PGRST116");
    // A numeric code is turned into text, so callers compare strings in both cases.
    EXPECT_EQ(parseErrorCode(R"({"code":401})"), "401");
    EXPECT_EQ(jwtExpiry("no-dots"), 0);
}

TEST_F(BackendClientTest, ManyCallsInARowEachGiveTheirReply) {
    // Hundreds of awaited calls: a temporary of the awaited expression destroyed twice would
    // corrupt the heap long before the end.
    for (int i = 0; i < 600; ++i) {
        const RpcResult out = await(client->rpc("get_player_released_count", {{"p_wallet", "0x" + std::to_string(i)}}));
        ASSERT_TRUE(out.ok()) << i;
        ASSERT_EQ(out.content, "0") << i;
    }
}

TEST_F(BackendClientTest, CallsAwaitedInsideATaskWithTemporaryArgumentsEachGiveTheirReply) {
    int good = 0;
    bool finished = false;
    // The lambda captures nothing and takes all it needs as parameters. Parameters are kept in the
    // coroutine's frame, while the lambda object is gone after this statement, so captures would
    // dangle at the first suspension. The references point to locals of the test, which waits
    // below for the task to finish.
    Tasks::run([](BackendClient& c, int& ok, bool& done) -> Task<> {
        for (int i = 0; i < 400; ++i) {
            nlohmann::ordered_json params;
            params["p_wallet"] = "0x" + std::to_string(i);
            std::optional<RpcResult> out;
            // The arguments are moved into the call, so they exist only in temporaries that have
            // to survive while the task is suspended.
            out = co_await c.rpc("get_player_released_count", std::move(params));
            if (out->ok() && out->content == "0") ++ok;
        }
        done = true;
    }(*client, good, finished));
    // The longer limit leaves time for 400 calls made one after another.
    ASSERT_TRUE(stepUntil([&] { return finished; }, std::chrono::seconds(60)));
    EXPECT_EQ(good, 400);
}

namespace {

// Waits real time until the backend's clock has passed a token's expiry.
void sleepPast(std::int64_t unixSeconds) {
    // Works in whole seconds and uses <=, so with an expiry of 100 it waits until the clock shows
    // 101. It reads the system clock directly, since the client's own clock may be shifted.
    while (std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count() <=
           unixSeconds)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

// The client believes its tokens fresh for the life of the test (it reads this clock).
struct ClientClockAnHourBack {
    // A token that runs out one second from now looks to the client as if it had about an hour
    // left, so it is sent as it is and the backend is the one to refuse it.
    ClientClockAnHourBack() {
        BackendClient::setClockForTests([] {
            return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count() -
                   3600;
        });
    }
    // The clock is shared by all clients in the process, so leaving the override in place would
    // shift the time in later tests.
    ~ClientClockAnHourBack() { BackendClient::setClockForTests(nullptr); }
};

}  // namespace

TEST_F(BackendClientTest, ATokenAboutToExpireIsRefreshedBeforeTheCallAndTwoCallsShareOneRefresh) {
    backend.setAccessTokenLifetime(30);  // inside the refresh margin
    ASSERT_TRUE(signInGoogle().ok());
    const std::string first = client->currentSession()->accessToken;
    const int refreshes = backend.requestCount("auth/token");
    // Empty until the task has its reply, so they also serve as the signal that the call is done.
    std::optional<RpcResult> a, b;
    // Both calls are started before the wait below, so both meet the same token close to its
    // expiry.
    Tasks::run([](BackendClient& c, std::optional<RpcResult>& out) -> Task<> { out = co_await c.rpc("load_pellucine_snapshot"); }(
        *client, a));
    Tasks::run([](BackendClient& c, std::optional<RpcResult>& out) -> Task<> { out = co_await c.rpc("load_pellucine_snapshot"); }(
        *client, b));
    ASSERT_TRUE(stepUntil([&] { return a.has_value() && b.has_value(); }));
    EXPECT_TRUE(a->ok());
    EXPECT_TRUE(b->ok());
    // A refresh token works once, so a second refresh with the same one would be refused and its
    // call would fail.
    EXPECT_EQ(backend.requestCount("auth/token"), refreshes + 1) << "one refresh for both calls";
    EXPECT_NE(client->currentSession()->accessToken, first);
    EXPECT_NE(std::find(states.begin(), states.end(), AuthState::TokenRefreshed), states.end());
}

TEST_F(BackendClientTest, ACallRefusedForAnExpiredTokenIsRefreshedAndSentOnceMore) {
    ClientClockAnHourBack clock;
    backend.setAccessTokenLifetime(1);
    ASSERT_TRUE(signInGoogle().ok());
    // Restored once the short token is issued, so the one from the refresh lasts for the repeated
    // call.
    backend.setAccessTokenLifetime(3600);
    sleepPast(client->currentSession()->expiresAt);
    const int refreshes = backend.requestCount("auth/token");
    const int calls = backend.requestCount("rpc/load_pellucine_snapshot");
    const auto result = await(client->rpc("load_pellucine_snapshot"));
    EXPECT_TRUE(result.ok()) << result.error.message;
    EXPECT_EQ(backend.requestCount("auth/token"), refreshes + 1);
    // Two requests for one call: the refused one and its repeat with the new token.
    EXPECT_EQ(backend.requestCount("rpc/load_pellucine_snapshot"), calls + 2);
    // Table reads too.
    backend.setAccessTokenLifetime(1);
    // Replaces the good token with another one-second one, to set up the same refusal for a table
    // read.
    ASSERT_TRUE(await(client->refreshSession()).ok());
    backend.setAccessTokenLifetime(3600);
    sleepPast(client->currentSession()->expiresAt);
    backend.setProfile(client->currentUser()->id, {{"id", client->currentUser()->id}, {"display_name", "Ana"}});
    const auto row = await(client->fetchSingleRow("profiles", "id", client->currentUser()->id));
    EXPECT_TRUE(row.hasRow());
}

TEST_F(BackendClientTest, ARefusedKeyIsAConfigurationErrorThatNeitherRefreshesNorTouchesTheSession) {
    ASSERT_TRUE(signInGoogle().ok());
    BackendOptions options;
    options.url = backend.url();
    // The stored tokens loaded below are good, so the key is the one thing the backend can object
    // to.
    options.anonKey = "not-the-key-of-this-backend";
    options.persistence = persistence;
    BackendClient wrongKey(options);
    ASSERT_TRUE(wrongKey.loadStoredSession());
    const int refreshes = backend.requestCount("auth/token");
    const auto result = await(wrongKey.rpc("load_pellucine_snapshot"));
    // The status is 401, yet the failure is BadKey and not Status, so a caller can tell a wrong
    // configuration from an ordinary refusal. New tokens would not help, so the call is not
    // repeated after a refresh.
    EXPECT_EQ(result.error.failure, BackendFailure::BadKey);
    EXPECT_EQ(result.error.status, 401);
    const auto refresh = await(wrongKey.refreshSession());
    EXPECT_EQ(refresh.error.failure, BackendFailure::BadKey);
    EXPECT_EQ(backend.requestCount("auth/token"), refreshes + 1) << "only the refresh asked for, none on the refused call";
    // Nothing is wrong with the user's tokens, so both the session in memory and the stored one
    // survive and work again once the key is right.
    EXPECT_TRUE(wrongKey.currentSession().has_value());
    EXPECT_EQ(persistence->destroys, 0);
}
