/*
 * Runs a sign-in through the browser: signIn checks the request, starts a loopback listener,
 * builds the authorize URL around that listener's address and then opens the browser. The redirect
 * reaches the callback on the listener's thread, while failures found here are reported before
 * signIn returns. The mutex guards only the handover of the listener between signIn and cancel.
 */
#include "account/desktop/DesktopGoogleBridge.h"

#include "engine/http/Url.h"
#include "engine/log/Log.h"

namespace Drevikon::Auth {

DesktopGoogleBridge::DesktopGoogleBridge(std::shared_ptr<IBrowserOpener> opener, std::chrono::milliseconds listenFor)
    : _opener(std::move(opener)), _listenFor(listenFor) {}

DesktopGoogleBridge::~DesktopGoogleBridge() { cancel(); }

std::string DesktopGoogleBridge::AuthorizeUrl(const GoogleSignInRequest& request, const std::string& redirectTo) {
    std::string base = request.backendUrl;
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + "/auth/v1/authorize?provider=google&redirect_to=" + engine::http::percentEncode(redirectTo) +
           "&code_challenge=" + engine::http::percentEncode(request.codeChallenge) + "&code_challenge_method=s256";
}

void DesktopGoogleBridge::signIn(const GoogleSignInRequest& request,
                                 std::shared_ptr<NativeGoogleSignIn::CredentialManagerCallbackProxy> callback) {
    if (request.backendUrl.empty() || request.codeChallenge.empty() || request.state.empty()) {
        callback->onError("CONFIGURATION", "Falta la dirección del servidor para iniciar sesión.");
        return;
    }
    auto listener = std::make_unique<LoopbackRedirectListener>();
    // The callback outlives a cancelled sign-in harmlessly: its first answer stands.
    const bool listening = listener->start(CallbackPath, request.state, _listenFor,
                                           [callback](const std::string& url) { callback->onRedirect(url); });
    if (!listening) {
        callback->onError("NO_LISTENER", "No se pudo preparar la vuelta del navegador al juego.");
        return;
    }
    // The port is known only once start has succeeded, so the address is built here. The state is
    // encoded twice: here as a query value, then with the whole address in AuthorizeUrl.
    const std::string redirectTo = listener->url() + "?state=" + engine::http::percentEncode(request.state);
    const std::string authorize = AuthorizeUrl(request, redirectTo);
    {
        // Stored before the browser opens, so a cancel from then on finds it.
        std::lock_guard lock(_mutex);
        _listener = std::move(listener);
    }
    engine::Log::info("[DesktopGoogleBridge] Opening the browser to sign in at " + engine::http::withoutQuery(authorize));
    if (!_opener || !_opener->open(authorize)) {
        cancel();
        callback->onError("NO_BROWSER", "No se pudo abrir el navegador para iniciar sesión con Google.");
    }
}

void DesktopGoogleBridge::cancel() {
    std::unique_ptr<LoopbackRedirectListener> listener;
    {
        // Taken out under the lock but stopped outside it, because stop joins a thread that may be
        // inside the callback.
        std::lock_guard lock(_mutex);
        listener = std::move(_listener);
    }
    if (listener) listener->stop();
}

}  // namespace Drevikon::Auth
