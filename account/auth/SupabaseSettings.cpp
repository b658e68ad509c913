/*
 * Chooses the backend's URL, key and Google client id, and holds the chosen set for the process.
 * FromSources only builds and logs a value; it takes effect once it is passed to SetActive. The
 * registered reset puts back empty settings, for which HasBackend is false.
 */
#include "account/auth/SupabaseSettings.h"

#include <mutex>

#include "account/env/EnvLoader.h"
#include "engine/globals/GlobalResets.h"
#include "engine/http/Url.h"
#include "engine/log/Log.h"

namespace Drevikon::Auth {
namespace {

std::mutex g_mutex;
SupabaseSettings g_active;

}  // namespace

SupabaseSettings SupabaseSettings::FromSources(const std::optional<std::string>& commandLineUrl) {
    SupabaseSettings settings;
    // An empty URL on the command line counts as not given, so the environment's value is used.
    // The key and the client id come from the environment in either case.
    const bool fromCommandLine = commandLineUrl && !commandLineUrl->empty();
    settings.supabaseUrl = fromCommandLine ? *commandLineUrl : Core::EnvLoader::SupabaseUrl();
    settings.supabaseAnonKey = Core::EnvLoader::SupabaseAnonKey();
    settings.googleClientId = Core::EnvLoader::GoogleClientId();
    if (settings.HasBackend()) {
        // The address without its query: a query may carry a key.
        engine::Log::info("[SupabaseSettings] Backend at " + engine::http::withoutQuery(settings.supabaseUrl) +
                          (fromCommandLine ? " (command line)." : " (environment)."));
    } else {
        engine::Log::info("[SupabaseSettings] No backend configured; the game runs offline.");
    }
    return settings;
}

const SupabaseSettings& SupabaseSettings::Active() {
    std::lock_guard lock(g_mutex);
    return g_active;
}

void SupabaseSettings::SetActive(SupabaseSettings settings) {
    std::lock_guard lock(g_mutex);
    g_active = std::move(settings);
}

}  // namespace Drevikon::Auth

namespace {
[[maybe_unused]] const bool kResetRegistered =
    engine::GlobalResets::add(engine::ResetStage::Settings, "Drevikon::Auth::SupabaseSettings", [] { Drevikon::Auth::SupabaseSettings::SetActive({}); });
}  // namespace
