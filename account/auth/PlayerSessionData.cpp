/*
 * Holds the process's one session object, built on the first call of Instance, and registers a
 * reset that empties it.
 */
#include "account/auth/PlayerSessionData.h"

#include "engine/globals/GlobalResets.h"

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

namespace {
// The reset goes through Instance, which builds the object when needed, so registration does not
// depend on initialisation order.
[[maybe_unused]] const bool kResetRegistered =
    engine::GlobalResets::add(engine::ResetStage::Settings, "Drevikon::Auth::PlayerSessionData", [] { Drevikon::Auth::PlayerSessionData::Instance().Clear(); });
}  // namespace
