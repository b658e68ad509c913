// An auth or table reply of the hosted backend: the session, user and error readers take any
// bytes without harm, a session they give has an access token, and it reads back the same
// from what it writes.
#include "engine/backend/BackendSession.h"
#include "tests/fuzz/support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::setUp();
    const std::string_view bytes = fuzzing::textOf(data, size);
    constexpr std::int64_t now = 1'800'000'000;
    if (auto session = engine::backend::parseSession(bytes, now)) {
        if (session->accessToken.empty()) fuzzing::fail("a session without an access token was read");
        const auto again = engine::backend::parseSession(session->toJson(), now);
        if (!again || again->accessToken != session->accessToken || again->refreshToken != session->refreshToken ||
            again->expiresAt != session->expiresAt)
            fuzzing::fail("a session did not read back as written");
    }
    if (auto user = engine::backend::parseUser(bytes); user && user->id.empty()) fuzzing::fail("a user without an id");
    if (engine::backend::parseErrorMessage(bytes).size() > 200 * 4) fuzzing::fail("an error text past its cut");
    (void)engine::backend::parseErrorCode(bytes);
    (void)engine::backend::jwtExpiry(bytes);
    return 0;
}
