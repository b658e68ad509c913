#pragma once
// The session of the running program, shared by reference: who is signed in, the access token
// (memory only, never stored), the session mode, the scene to enter after sign-in and the
// player's profile. Setters only store; nothing here raises events or checks values.
#include <cstdint>
#include <optional>
#include <string>

#include "account/auth/ProfileModel.h"

namespace Drevikon::Auth {

enum class TarnelSessionMode : std::int32_t { Online = 0, DevCheatSandbox = 1 };

class PlayerSessionData {
public:
    static constexpr const char* DefaultNextScene = "MainGameScene";

    const std::optional<std::string>& SupabaseUserID() const { return supabaseUserID; }
    void SetSupabaseUserID(std::optional<std::string> value) { supabaseUserID = std::move(value); }
    bool IsAnonymous() const { return isAnonymous; }
    void SetIsAnonymous(bool value) { isAnonymous = value; }
    TarnelSessionMode SessionMode() const { return sessionMode; }
    void SetSessionMode(TarnelSessionMode value) { sessionMode = value; }
    const std::string& SupabaseJWT() const { return supabaseJWT; }
    void SetSupabaseJWT(std::string value) { supabaseJWT = std::move(value); }
    const std::string& NextSceneName() const { return nextSceneName; }
    void SetNextSceneName(std::string value) { nextSceneName = std::move(value); }

    std::optional<ProfileModel> UserProfile;

    bool IsSandboxSession() const { return sessionMode == TarnelSessionMode::DevCheatSandbox; }
    // Empties the session; the next scene stays as prepared.
    void Clear();

    // The process's one instance, prepared at start.
    static PlayerSessionData& Instance();

private:
    std::optional<std::string> supabaseUserID;
    bool isAnonymous = false;
    TarnelSessionMode sessionMode = TarnelSessionMode::Online;
    std::string supabaseJWT;
    std::string nextSceneName = DefaultNextScene;
};

}  // namespace Drevikon::Auth
