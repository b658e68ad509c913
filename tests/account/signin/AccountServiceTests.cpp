// The account service against the loopback backend: restore, refresh, sign-out, profiles and
// the link road's guards.
#include <gtest/gtest.h>

#include <thread>

#include "account/auth/NativeGoogleSignIn.h"
#include "engine/backend/BackendClient.h"
#include "engine/http/Url.h"
#include "engine/platform/Device.h"
#include "engine/tasks/Tasks.h"
#include "tests/account/signin/SignInFixture.h"

namespace signin_tests {
namespace {

using Drevikon::Auth::DrevikonAuth;
using Drevikon::Auth::GoogleSignInRequest;
using Drevikon::Auth::IGoogleSignInBridge;
using Drevikon::Auth::NativeGoogleSignIn;
using Drevikon::Auth::TarnelSessionMode;
using Fault = testing_support::LoopbackBackend::Fault;

// A bridge that keeps what it was asked and answers only when told.
class HeldBridge final : public IGoogleSignInBridge {
public:
    // Signing in only records the request and parks the callback, so a test can read the state and
    // code challenge and then decide when, or whether, an answer arrives. The request is stored
    // before the callback, so a callback that is set means the request is filled in too.
    void signIn(const GoogleSignInRequest& r, std::shared_ptr<NativeGoogleSignIn::CredentialManagerCallbackProxy> cb) override {
        request = r;
        callback = std::move(cb);
    }
    void cancel() override { ++cancels; }
    GoogleSignInRequest request;
    // Null until signIn has run; startSignIn polls this to learn that the service has reached the
    // bridge.
    std::shared_ptr<NativeGoogleSignIn::CredentialManagerCallbackProxy> callback;
    int cancels = 0;
};

class AccountServiceTest : public SignInFixture {};

TEST_F(AccountServiceTest, ARestoredSessionThatIsStillValidNeedsNoRefresh) {
    signInWithIdToken();
    ASSERT_TRUE(store->hasSession());
    restart();
    Drevikon::Auth::PlayerSessionData fresh;
    // Starts in the sandbox mode on purpose, so the Online expected at the end can only have been
    // put there by the restore.
    fresh.SetSessionMode(TarnelSessionMode::DevCheatSandbox);
    run(auth().InitializeAsync(&fresh, &settings));
    // Counted after initialisation, so the comparison below covers the restore alone.
    const int tokenCalls = backend.requestCount("auth/token");
    EXPECT_TRUE(await(auth().TryRestorePersistedSessionAsync()));
    EXPECT_EQ(backend.requestCount("auth/token"), tokenCalls);
    EXPECT_FALSE(fresh.SupabaseJWT().empty());
    EXPECT_EQ(fresh.SupabaseUserID(), backend.userIdForSubject("g-ana"));
    EXPECT_EQ(fresh.SessionMode(), TarnelSessionMode::Online);
}

TEST_F(AccountServiceTest, AnExpiredSessionIsRefreshedOnceAndTheNewTokenIsUsed) {
    // A lifetime of 0 makes the token of the next sign-in expired from the start. It goes back to
    // 3600 before the restore, so the token that the refresh brings is a valid one.
    backend.setAccessTokenLifetime(0);
    signInWithIdToken();
    const std::string old = session.SupabaseJWT();
    backend.setAccessTokenLifetime(3600);
    restart();
    run(auth().InitializeAsync(&session, &settings));
    const int tokenCalls = backend.requestCount("auth/token");
    EXPECT_TRUE(await(auth().TryRestorePersistedSessionAsync()));
    EXPECT_EQ(backend.requestCount("auth/token"), tokenCalls + 1);
    EXPECT_NE(session.SupabaseJWT(), old);
    // The session data and the client's own session must agree after the refresh; a token updated
    // in only one of them would pass the check above and fail here.
    EXPECT_EQ(session.SupabaseJWT(), (*auth().CurrentSession())->accessToken);
}

// Only the backend saying no (400, 401) makes a stored session stale; no reply or a server
// fault says nothing about it, and the session is kept for the next start.
TEST_F(AccountServiceTest, OnlyARefusedRefreshClearsTheStoredSession) {
    struct Case {
        const char* name;
        Fault fault;
        // Decides every check on the stored state. When true, the store is empty, the user id is
        // gone from the session data and one more logout request went out; when false, all three
        // stay as they were.
        bool cleared;
    };
    const Case cases[] = {
        {"400", {Fault::Kind::Status, 400, 0, 1}, true},
        {"401", {Fault::Kind::Status, 401, 0, 1}, true},
        {"500", {Fault::Kind::Status, 500, 0, 1}, false},
        {"503", {Fault::Kind::Status, 503, 0, 1}, false},
        {"time-out", {Fault::Kind::Hang, 0, 0, 1}, false},
        {"malformed", {Fault::Kind::Malformed, 0, 0, 1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, and the ones that keep their session leave it in the store,
        // so each round starts from an empty store with no fault armed.
        store->values.clear();
        backend.clearFaults();
        restart();
        backend.setAccessTokenLifetime(0);
        signInWithIdToken("g-" + std::string(c.name));
        backend.setAccessTokenLifetime(3600);
        restart();
        Drevikon::Auth::PlayerSessionData data;
        // A placeholder id that shows whether the data was cleared: it must be gone after a
        // refused refresh and some id must still be there when the session is kept.
        data.SetSupabaseUserID("someone");
        run(auth().InitializeAsync(&data, &settings));
        // Armed only now because the sign-in above also goes through auth/token and would
        // otherwise meet the fault instead of the refresh.
        backend.injectFault("auth/token", c.fault);
        const int logouts = backend.requestCount("auth/logout");
        EXPECT_FALSE(await(auth().TryRestorePersistedSessionAsync()));
        EXPECT_FALSE(auth().IsSignedIn());
        EXPECT_EQ(store->hasSession(), !c.cleared);
        EXPECT_EQ(auth().LastRestoreKeptSession(), !c.cleared);
        EXPECT_EQ(data.SupabaseUserID().has_value(), !c.cleared);
        // With 2 logouts counted before, a 401 must bring the count to 3, while a 503 must leave
        // it at 2.
        EXPECT_EQ(backend.requestCount("auth/logout"), logouts + (c.cleared ? 1 : 0));
    }
}

TEST_F(AccountServiceTest, ARefusedConnectionKeepsTheStoredSession) {
    // The stored token has to be expired, because a valid one is restored without a refresh and
    // the closed port would never be tried.
    backend.setAccessTokenLifetime(0);
    signInWithIdToken();
    restart();
    Drevikon::Auth::SupabaseSettings nowhere = settings;
    {
        testing_support::LoopbackBackend gone;  // a port that is closed once it ends
        nowhere.supabaseUrl = gone.url();
    }
    run(auth().InitializeAsync(&session, &nowhere));
    EXPECT_FALSE(await(auth().TryRestorePersistedSessionAsync()));
    EXPECT_TRUE(store->hasSession());
    EXPECT_TRUE(auth().LastRestoreKeptSession());
}

TEST_F(AccountServiceTest, AStoredValueThatIsNotJsonIsDeletedWithoutASignOut) {
    // Written straight into the store under the handler's own key, since no sign-in would leave
    // such a value behind. No sign-in takes place in this test, so the logout count can be
    // compared with plain zero.
    store->values[Drevikon::Auth::StoredSessionHandler::SessionKey] = "{not json";
    initialize();
    EXPECT_FALSE(await(auth().TryRestorePersistedSessionAsync()));
    EXPECT_FALSE(store->hasSession());
    EXPECT_EQ(backend.requestCount("auth/logout"), 0);
}

TEST_F(AccountServiceTest, ASignOutWhileTheBackendIsUnreachableStillEndsTheSessionHere) {
    signInWithIdToken();
    // The logout request is answered with a 503, so everything checked below has to be cleared
    // here without the backend's agreement.
    backend.injectFault("auth/logout", {Fault::Kind::Status, 503, 0, -1});
    run(auth().SignOut());
    EXPECT_FALSE(auth().IsSignedIn());
    EXPECT_FALSE(store->hasSession());
    EXPECT_FALSE(session.SupabaseUserID().has_value());
    EXPECT_TRUE(session.SupabaseJWT().empty());
}

TEST_F(AccountServiceTest, ATokenRefreshUpdatesTheTokenInTheSessionData) {
    signInWithIdToken();
    const std::string before = session.SupabaseJWT();
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));  // a new issue second, so a new token
    // The refresh is asked of the client directly and not through the service, so the session data
    // can only change if the service follows what its client does.
    const auto refreshed = await(auth().Client()->refreshSession());
    ASSERT_TRUE(refreshed.ok());
    EXPECT_NE(session.SupabaseJWT(), before);
    EXPECT_EQ(session.SupabaseJWT(), refreshed.session->accessToken);
}

TEST_F(AccountServiceTest, TheIdTokenRoadSendsTheNonce) {
    signInWithIdToken();
    // Looks for the quoted name in the raw request body; the nonce's value is not compared.
    EXPECT_NE(backend.lastBody("auth/token").find("\"nonce\""), std::string::npos);
    EXPECT_EQ(session.SessionMode(), TarnelSessionMode::Online);
}

TEST_F(AccountServiceTest, ProfilesComeFromTheRowElseFromTheEmailElseAFixedName) {
    signInWithIdToken("g-ana", "ana@example.com");
    auto fallback = await(auth().FetchUserProfileAsync());
    ASSERT_TRUE(fallback.has_value());
    EXPECT_EQ(fallback->DisplayName, "ana");
    EXPECT_FALSE(auth().UserProfile().has_value());

    // The row is filed under the backend's id for the subject, the same id the signed-in session
    // carries, so the second fetch finds it and the service then keeps the profile.
    backend.setProfile(backend.userIdForSubject("g-ana"),
                       {{"id", backend.userIdForSubject("g-ana")}, {"display_name", "Ana V"}, {"email", "ana@example.com"},
                        {"kavrin_address", "0xabc"}});
    auto row = await(auth().FetchUserProfileAsync());
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->DisplayName, "Ana V");
    EXPECT_EQ(row->KavrinAddress, "0xabc");
    ASSERT_TRUE(auth().UserProfile().has_value());

    // Turns the session into a guest whose id has no row here, which leads to the third source: a
    // username made of guest_ and the id, and a fixed display name.
    session.SetIsAnonymous(true);
    session.SetSupabaseUserID("abcd");
    auto guest = await(auth().FetchUserProfileAsync());
    ASSERT_TRUE(guest.has_value());
    EXPECT_EQ(guest->Username, "guest_abcd");
    EXPECT_EQ(guest->DisplayName, "Guest of Veldara");
}

TEST_F(AccountServiceTest, AnUnsolicitedLinkWithTokensIsRefused) {
    // Real tokens of this backend, handed in by a link nobody here asked for.
    engine::backend::BackendOptions options;
    options.url = backend.url();
    options.anonKey = backend.anonKey();
    // A second client signs in at the same backend, so the tokens in the link are genuine. The
    // refusal must then come from nobody having asked for the link, not from bad tokens.
    engine::backend::BackendClient other(options);
    const std::string nonce = "nonce-elsewhere-0123";
    // The same nonce goes into the id token and alongside it in the request, as the two belong
    // together in this sign-in.
    const auto signedIn = await(other.signInWithIdToken("google", backend.makeIdToken("g-eve", "eve@example.com", nonce), nonce));
    ASSERT_TRUE(signedIn.ok());
    initialize();
    std::vector<std::string> errors;
    auth().OnAuthError.Subscribe([&](const std::string& e) { errors.push_back(e); });
    // An unchanged count shows that the link is turned down before its token is even presented to
    // the backend.
    const int userCalls = backend.requestCount("auth/user");
    const std::string link = "pellucine://auth#access_token=" + signedIn.session->accessToken +
                             "&refresh_token=" + signedIn.session->refreshToken;
    EXPECT_FALSE(await(auth().HandleDeepLinkAsync(link)));
    EXPECT_FALSE(auth().IsSignedIn());
    EXPECT_EQ(backend.requestCount("auth/user"), userCalls);
    // Checked before the second link is handed in, so the single error belongs to the first one.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(log.contains("Refused a sign-in link"));

    // The same rule for the code road: the code was really issued, but no sign-in of ours is
    // waiting for it.
    const std::string withCode = "http://127.0.0.1:1/callback?code=" + backend.issueAuthCode("g-eve", "eve@example.com", "x");
    EXPECT_FALSE(await(auth().HandleDeepLinkAsync(withCode)));
    EXPECT_FALSE(auth().IsSignedIn());
}

// A sign-in of ours waits in the browser; the link comes back through the platform.
class PendingSignInTest : public SignInFixture {
protected:
    // Leaves a sign-in running and returns once the bridge holds its request. Anything that reads
    // bridge->request, linkWithCode included, must come after this.
    void startSignIn() {
        initialize();
        auth().SetGoogleBridge(bridge);
        // The lambda captures nothing and takes what it needs as parameters. Parameters live in
        // the coroutine's frame, whereas captures would die with the temporary lambda at the end
        // of this statement while the task goes on. The flag is taken by reference, so it must
        // outlive the task, which is why it is a member.
        engine::Tasks::run([](DrevikonAuth* a, bool& done) -> engine::Task<> {
            auto t = a->SignInWithGoogle();
            co_await t;
            done = true;
        }(&auth(), signInDone));
        ASSERT_TRUE(stepUntil([&] { return bridge->callback != nullptr; }));
        secret(bridge->request.state);
    }
    // The code is issued for the challenge of the pending request whatever state is passed in. A
    // link with a wrong state is therefore refused for its state alone. The state is
    // percent-encoded so that characters such as & or + cannot break the query apart.
    std::string linkWithCode(const std::string& state) {
        const std::string code = backend.issueAuthCode("g-ana", "ana@example.com", bridge->request.codeChallenge);
        return "http://127.0.0.1:9/callback?state=" + engine::http::percentEncode(state) + "&code=" + code;
    }
    std::shared_ptr<HeldBridge> bridge = std::make_shared<HeldBridge>();
    bool signInDone = false;
};

TEST_F(PendingSignInTest, ALinkForThePendingSignInSignsInAndTheSameLinkWithinFiveSecondsIsNotSentAgain) {
    startSignIn();
    const std::string link = linkWithCode(bridge->request.state);
    // Goes through the platform's delivery and not through HandleDeepLinkAsync, so the service's
    // own subscription to links is covered too.
    engine::Device::deliverDeepLink(link);
    ASSERT_TRUE(stepUntil([&] { return auth().IsSignedIn(); }));
    EXPECT_EQ(session.SupabaseUserID(), backend.userIdForSubject("g-ana"));
    const int tokenCalls = backend.requestCount("auth/token");
    // The repeat answers true because the player is signed in by now, yet the code is not
    // exchanged a second time.
    EXPECT_TRUE(await(auth().HandleDeepLinkAsync(link)));
    EXPECT_EQ(backend.requestCount("auth/token"), tokenCalls);
    EXPECT_FALSE(log.contains(bridge->request.state));
    // The sign-in task may still be waiting for the bridge and refers to members of this fixture,
    // so it is given an answer and run to its end before the test leaves.
    bridge->callback->onCanceled();
    ASSERT_TRUE(stepUntil([&] { return signInDone; }));
}

TEST_F(PendingSignInTest, ALinkWithAnotherStateIsRefused) {
    startSignIn();
    EXPECT_FALSE(await(auth().HandleDeepLinkAsync(linkWithCode("not-the-state"))));
    EXPECT_FALSE(auth().IsSignedIn());
}

TEST_F(PendingSignInTest, TheSameLinkAfterFiveSecondsIsProcessedAgain) {
    auto now = std::chrono::system_clock::now();
    // The clock captures now by reference, so moving the local variable moves the service's time
    // without any waiting.
    auth().SetClock([&] { return now; });
    startSignIn();
    const std::string link = linkWithCode("not-the-state");
    EXPECT_FALSE(await(auth().HandleDeepLinkAsync(link)));
    EXPECT_FALSE(await(auth().HandleDeepLinkAsync(link)));
    // All three calls answer false, so only the log tells a processed link from a skipped one. The
    // warnings are counted after the repeat at the same instant; six seconds later, past the
    // five-second window, the same link must add at least one more.
    const int refusals = static_cast<int>(log.lines(engine::LogLevel::Warning).size());
    now += std::chrono::seconds(6);
    EXPECT_FALSE(await(auth().HandleDeepLinkAsync(link)));
    EXPECT_GT(static_cast<int>(log.lines(engine::LogLevel::Warning).size()), refusals);
}

TEST_F(PendingSignInTest, OverlappingLinksWaitForEachOther) {
    startSignIn();
    const std::string good = linkWithCode(bridge->request.state);
    const std::string bad = "http://127.0.0.1:9/callback?error=access_denied";
    // An empty optional means no answer yet, which keeps a link still waiting apart from one that
    // answered false.
    std::optional<bool> first, second, sameAgain;
    auto start = [&](std::string link, std::optional<bool>& out) {
        engine::Tasks::run([](DrevikonAuth* a, std::string l, std::optional<bool>& o) -> engine::Task<> {
            auto t = a->HandleDeepLinkAsync(std::move(l));
            o = co_await t;
        }(&auth(), std::move(link), out));
    };
    start(good, first);
    start(good, sameAgain);  // the same link at once: waits, then answers with the signed-in state
    // This asks whether both answers have arrived, not whether they are true; the values are
    // checked afterwards.
    ASSERT_TRUE(stepUntil([&] { return first && sameAgain; }));
    EXPECT_TRUE(*first);
    EXPECT_TRUE(*sameAgain);
    EXPECT_TRUE(log.contains("Another Deep Link is already being processed"));

    std::optional<bool> third;
    const std::string otherBad = "http://127.0.0.1:9/callback?error=server_error";
    start(bad, second);
    start(otherBad, third);  // another link: waits, then is processed in full
    ASSERT_TRUE(stepUntil([&] { return second && third; }));
    EXPECT_FALSE(*second);
    EXPECT_FALSE(*third);
    // One error for each of the two bad links: the one that had to wait was not dropped. The
    // single token request shows in turn that the good link, started twice, was exchanged once.
    EXPECT_EQ(log.count(engine::LogLevel::Error), 2u);
    EXPECT_EQ(backend.requestCount("auth/token"), 1);
}

TEST_F(PendingSignInTest, ABridgeThatNeverAnswersTimesOut) {
    // Set before the sign-in starts, so that the wait for the bridge is a short one.
    auth().SetBridgeTimeout(std::chrono::milliseconds(200));
    std::vector<std::string> errors;
    auth().OnAuthError.Subscribe([&](const std::string& e) { errors.push_back(e); });
    startSignIn();
    ASSERT_TRUE(stepUntil([&] { return signInDone; }));
    ASSERT_EQ(errors.size(), 1u);
    // Running out of time must also call the bridge off, exactly once, and leave no sign-in
    // pending, or a late answer could still find one.
    EXPECT_EQ(bridge->cancels, 1);
    EXPECT_FALSE(auth().SignInPending());
}

TEST(DeepLinkParameters, TablesFromQueryAndFragment) {
    struct Case {
        const char* url;
        std::map<std::string, std::string> expected;
    };
    // Where query and fragment share a name the fragment wins, so ?x=1#x=2 gives 2. Names and
    // values are trimmed and decoded, a bare name gets an empty value, and pairs that are empty or
    // have no name are dropped. A question mark inside the fragment is read both ways: #frag?x=1
    // gives frag?x as well as x.
    const Case cases[] = {
        {"", {}},
        {"app://cb?access_token=a&refresh_token=b", {{"access_token", "a"}, {"refresh_token", "b"}}},
        {"app://cb#ACCESS_TOKEN=a", {{"access_token", "a"}}},
        {"app://cb?x=1#x=2", {{"x", "2"}}},
        {"app://cb?bare&bare=&k = v%20w ", {{"bare", ""}, {"k", "v w"}}},
        {"app://cb?v=1&bare", {{"v", "1"}, {"bare", ""}}},
        {"no scheme?a=%41&&=skip", {{"a", "A"}}},
        {"app://cb#frag?x=1", {{"frag?x", "1"}, {"x", "1"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const auto table = DrevikonAuth::ExtractAllParameters(c.url);
        std::map<std::string, std::string> got;
        for (const auto& [k, v] : table) got[k] = v;
        std::map<std::string, std::string> want;
        for (const auto& [k, v] : c.expected) want[k] = v;
        // Keys compare without case: look them up that way.
        EXPECT_EQ(table.size(), c.expected.size());
        for (const auto& [k, v] : c.expected) {
            // Uses the table's own lookup, so access_token must find the entry that came in as
            // ACCESS_TOKEN. The size check before the loop catches extra entries that these
            // lookups would miss.
            const auto it = table.find(k);
            ASSERT_NE(it, table.end()) << k;
            EXPECT_EQ(it->second, v) << k;
        }
    }
}

TEST(NativeGoogleSignInText, ErrorsThatPointAtTheAppSignatureGetTheHint) {
    EXPECT_EQ(NativeGoogleSignIn::ErrorText("E", "it is 10:30").rfind("Google Identity [E]", 0), 0u);
    // With no message to quote, the text ends in an empty pair of brackets; only those last two
    // characters are compared.
    EXPECT_EQ(NativeGoogleSignIn::ErrorText("DEVELOPER_ERROR", "").substr(NativeGoogleSignIn::ErrorText("DEVELOPER_ERROR", "").size() - 2),
              "()");
    EXPECT_EQ(NativeGoogleSignIn::ErrorText("7", "network"), "[7] network");
}

}  // namespace
}  // namespace signin_tests
