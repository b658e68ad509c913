#include "account/auth/PlayerSessionData.h"

namespace Drevikon::Auth {

void PlayerSessionData::Clear() {
    supabaseUserID.reset();
    supabaseJWT.clear();
    UserProfile.reset();
    isAnonymous = false;
    sessionMode = TarnelSessionMode::Online;
}

PlayerSessionData& PlayerSessionData::Instance() {
    static PlayerSessionData data;
    return data;
}

}  // namespace Drevikon::Auth
