#pragma once
// The desktop's stand-in for the phone's Google account picker: the system browser signs in
// at the backend's authorize URL for the Google provider with PKCE, and the backend redirects
// to a one-shot listener on 127.0.0.1, whose URL (with the code and our state) comes back as
// the redirect result and goes down the sign-in link road.
#include <chrono>
#include <memory>
#include <mutex>

#include "account/auth/NativeGoogleSignIn.h"
#include "account/desktop/IBrowserOpener.h"
#include "account/desktop/LoopbackRedirectListener.h"

namespace Drevikon::Auth {

class DesktopGoogleBridge final : public IGoogleSignInBridge {
public:
    static constexpr const char* CallbackPath = "/auth/callback";

    explicit DesktopGoogleBridge(std::shared_ptr<IBrowserOpener> opener,
                                 std::chrono::milliseconds listenFor = std::chrono::minutes(5));
    ~DesktopGoogleBridge() override;

    void signIn(const GoogleSignInRequest& request,
                std::shared_ptr<NativeGoogleSignIn::CredentialManagerCallbackProxy> callback) override;
    void cancel() override;
    bool needsWebClientId() const override { return false; }

    // The authorize URL for a request and a redirect address.
    static std::string AuthorizeUrl(const GoogleSignInRequest& request, const std::string& redirectTo);

private:
    std::shared_ptr<IBrowserOpener> _opener;
    std::chrono::milliseconds _listenFor;
    std::mutex _mutex;
    std::unique_ptr<LoopbackRedirectListener> _listener;
};

}  // namespace Drevikon::Auth
