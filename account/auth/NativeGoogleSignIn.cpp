/*
 * Runs one Google sign-in as an awaitable task over a callback-style bridge. SignInAsync makes a
 * SignInCompletion, hands the bridge a callback proxy that shares it, and waits until a result is
 * there or the deadline has passed. The proxy turns the bridge's answer into a
 * NativeGoogleSignInResult and stores it under the completion's mutex, so the answer may come from
 * another thread. Missing settings, a standard exception from the bridge and a time-out come back
 * as error results as well.
 */
#include "account/auth/NativeGoogleSignIn.h"

#include <exception>

#include "engine/log/Log.h"
#include "engine/tasks/Awaiters.h"

namespace Drevikon::Auth {

NativeGoogleSignInResult NativeGoogleSignInResult::CreateSuccess(std::string idToken, std::string rawNonce) {
    NativeGoogleSignInResult r;
    r.Success = true;
    r.IdToken = std::move(idToken);
    r.RawNonce = std::move(rawNonce);
    return r;
}

// Success is true here although IdToken stays empty, so a caller must look at RedirectUrl before
// it uses the token.
NativeGoogleSignInResult NativeGoogleSignInResult::CreateRedirect(std::string redirectUrl) {
    NativeGoogleSignInResult r;
    r.Success = true;
    r.RedirectUrl = std::move(redirectUrl);
    return r;
}

// Success stays false and a message is set, just as for an error; IsCanceled is what tells the two
// apart.
NativeGoogleSignInResult NativeGoogleSignInResult::CreateCanceled() {
    NativeGoogleSignInResult r;
    r.IsCanceled = true;
    r.ErrorMessage = "Cancelado por el usuario";
    return r;
}

NativeGoogleSignInResult NativeGoogleSignInResult::CreateError(std::string message) {
    NativeGoogleSignInResult r;
    r.ErrorMessage = std::move(message);
    return r;
}

// Stores the result only while none is held and Take has not run yet. If a success is followed by
// an error, the success stays.
void SignInCompletion::TrySet(NativeGoogleSignInResult result) {
    std::lock_guard lock(_mutex);
    if (!_result && !_taken) _result = std::move(result);
}

// Closes the completion even when it is still empty: _taken makes later TrySet calls do nothing.
// The exchange empties the slot, so a second Take gives nullopt.
std::optional<NativeGoogleSignInResult> SignInCompletion::Take() {
    std::lock_guard lock(_mutex);
    _taken = true;
    return std::exchange(_result, std::nullopt);
}

bool SignInCompletion::Ready() const {
    std::lock_guard lock(_mutex);
    return _result.has_value();
}

void NativeGoogleSignIn::CredentialManagerCallbackProxy::onSuccess(const std::string& idToken, const std::string& rawNonce) {
    engine::Log::info("[NativeGoogleSignIn.Callback] Credential received successfully from Android Credential Manager.");
    _tcs->TrySet(NativeGoogleSignInResult::CreateSuccess(idToken, rawNonce));
}

void NativeGoogleSignIn::CredentialManagerCallbackProxy::onError(const std::string& code, const std::string& message) {
    engine::Log::warning("[NativeGoogleSignIn.Callback] Error from Credential Manager: [" + code + "] " + message);
    _tcs->TrySet(NativeGoogleSignInResult::CreateError(ErrorText(code, message)));
}

void NativeGoogleSignIn::CredentialManagerCallbackProxy::onCanceled() {
    engine::Log::info("[NativeGoogleSignIn.Callback] User dismissed or canceled Google account picker.");
    _tcs->TrySet(NativeGoogleSignInResult::CreateCanceled());
}

void NativeGoogleSignIn::CredentialManagerCallbackProxy::onRedirect(const std::string& redirectUrl) {
    engine::Log::info("[NativeGoogleSignIn.Callback] The browser sign-in came back to the program.");
    _tcs->TrySet(NativeGoogleSignInResult::CreateRedirect(redirectUrl));
}

// A hint word in the message or the code selects the long text about the SHA-1 registration, with
// both inputs kept in it. Anything else stays short: code "IO" with message "no network" becomes
// "[IO] no network".
std::string NativeGoogleSignIn::ErrorText(const std::string& code, const std::string& message) {
    const auto has = [](const std::string& text, const char* part) { return text.find(part) != std::string::npos; };
    const bool hint = has(message, "10") || has(message, "DEVELOPER_ERROR") || has(message, "NoCredentialException") ||
                      has(code, "DEVELOPER_ERROR") || has(code, "NoCredentialException");
    if (hint) {
        return "Google Identity [" + code +
               "]: Verifica que el SHA-1 de Google Play esté registrado en Google Cloud Console para com.drevikon.pellucine (" +
               message + ")";
    }
    return "[" + code + "] " + message;
}

engine::Task<NativeGoogleSignInResult> NativeGoogleSignIn::SignInAsync(std::shared_ptr<IGoogleSignInBridge> bridge,
                                                                       GoogleSignInRequest request,
                                                                       std::chrono::milliseconds timeout) {
    if (!bridge) {
        engine::Log::error("[NativeGoogleSignIn] No sign-in bridge on this platform.");
        co_return NativeGoogleSignInResult::CreateError("No hay un puente de inicio de sesión de Google en esta plataforma");
    }
    // An empty id is refused only for a bridge that needs one; a bridge whose needsWebClientId is
    // false goes on without it.
    if (request.webClientId.empty() && bridge->needsWebClientId()) {
        engine::Log::error("[NativeGoogleSignIn] serverClientId (Web Client ID) is null or empty!");
        co_return NativeGoogleSignInResult::CreateError("Web Client ID no configurado");
    }
    auto tcs = std::make_shared<SignInCompletion>();
    auto callback = std::make_shared<CredentialManagerCallbackProxy>(tcs);
    // The client id is public; nothing else of the request is logged.
    engine::Log::info("[NativeGoogleSignIn] Calling GoogleCredentialManagerBridge.signIn with Web Client ID: " +
                      request.webClientId + "...");
    try {
        bridge->signIn(request, callback);
    } catch (const std::exception& e) {
        engine::Log::error(std::string("[NativeGoogleSignIn] Exception invoking native CredentialManager: ") + e.what());
        co_return NativeGoogleSignInResult::CreateError(e.what());
    }
    // A bridge that never answers would leave the player waiting for ever.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // The condition holds a plain pointer: g++ 12 may destroy a temporary of a co_await operand
    // twice, which must not reach a shared count. tcs outlives the wait in this frame.
    const SignInCompletion* pending = tcs.get();
    // The bridge may already have answered inside signIn; then Ready holds at the first check. The
    // deadline is counted from the return of signIn, not from its call.
    co_await engine::waitUntil([pending, deadline] { return pending->Ready() || std::chrono::steady_clock::now() >= deadline; });
    // The stored result decides, not the clock: an answer that slips in between the last check and
    // this line still counts. If there is none, Take has closed the completion before cancel runs,
    // so a late callback changes nothing.
    if (auto result = tcs->Take()) co_return std::move(*result);
    engine::Log::warning("[NativeGoogleSignIn] The sign-in bridge did not answer in time.");
    bridge->cancel();
    co_return NativeGoogleSignInResult::CreateError("El inicio de sesión con Google tardó demasiado. Inténtalo de nuevo.");
}

}  // namespace Drevikon::Auth
