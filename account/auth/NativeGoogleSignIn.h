#pragma once
// The Google sign-in bridge and its awaitable wrapper. A bridge starts the platform's account
// picker and later calls exactly one method of the callback, from any thread: an ID token with
// the raw nonce it used, an error, a cancellation, or (for a browser sign-in that ends in a
// redirect to this program) the redirect URL, which then goes down the deep-link road.
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "engine/tasks/Task.h"

namespace Drevikon::Auth {

struct NativeGoogleSignInResult {
    bool Success = false;
    std::string IdToken;
    std::string RawNonce;
    std::string ErrorMessage;
    bool IsCanceled = false;
    std::string RedirectUrl;  // a browser sign-in's redirect, instead of a token

    static NativeGoogleSignInResult CreateSuccess(std::string idToken, std::string rawNonce);
    static NativeGoogleSignInResult CreateRedirect(std::string redirectUrl);
    static NativeGoogleSignInResult CreateCanceled();
    static NativeGoogleSignInResult CreateError(std::string message);
};

// What a bridge needs to start: the web client id and, for a browser sign-in, the backend's
// address, the PKCE challenge and the state the redirect must carry back.
struct GoogleSignInRequest {
    std::string webClientId;
    std::string backendUrl;
    std::string codeChallenge;
    std::string state;
};

// A one-shot completion source shared by the wrapper and the bridge's callback.
class SignInCompletion {
public:
    // The first result stands; later ones are ignored.
    void TrySet(NativeGoogleSignInResult result);
    std::optional<NativeGoogleSignInResult> Take();
    bool Ready() const;

private:
    mutable std::mutex _mutex;
    std::optional<NativeGoogleSignInResult> _result;
    bool _taken = false;
};

class IGoogleSignInBridge;

class NativeGoogleSignIn {
public:
    class CredentialManagerCallbackProxy {
    public:
        explicit CredentialManagerCallbackProxy(std::shared_ptr<SignInCompletion> tcs) : _tcs(std::move(tcs)) {}
        void onSuccess(const std::string& idToken, const std::string& rawNonce);
        void onError(const std::string& code, const std::string& message);
        void onCanceled();
        void onRedirect(const std::string& redirectUrl);

    private:
        std::shared_ptr<SignInCompletion> _tcs;
    };

    static constexpr std::chrono::seconds DefaultTimeout{180};

    // Never fails: every failure, a missing bridge and a bridge that never answers within the
    // time-out become an error result. Finishes on the main loop.
    static engine::Task<NativeGoogleSignInResult> SignInAsync(std::shared_ptr<IGoogleSignInBridge> bridge,
                                                              GoogleSignInRequest request,
                                                              std::chrono::milliseconds timeout = DefaultTimeout);
    // The text an error callback becomes.
    static std::string ErrorText(const std::string& code, const std::string& message);
};

class IGoogleSignInBridge {
public:
    virtual ~IGoogleSignInBridge() = default;
    // Starts the sign-in and returns at once; the callback is called later, exactly once.
    virtual void signIn(const GoogleSignInRequest& request,
                        std::shared_ptr<NativeGoogleSignIn::CredentialManagerCallbackProxy> callback) = 0;
    // The sign-in was given up (time-out): stop whatever still waits.
    virtual void cancel() {}
    // A browser sign-in through the backend needs no web client id of its own.
    virtual bool needsWebClientId() const { return true; }
};

}  // namespace Drevikon::Auth
