#pragma once
// Where the hosted backend lives and how to call it. Each value comes from the command line
// when given there (only the URL can be), then from the environment reader (".env", then the
// process environment), then none: with no URL the game runs without a backend, in the
// developer sandbox session. Nothing here is built in.
#include <optional>
#include <string>

namespace Drevikon::Auth {

struct SupabaseSettings {
    std::string supabaseUrl;
    std::string supabaseAnonKey;
    std::string googleClientId;

    bool HasBackend() const { return !supabaseUrl.empty(); }

    static SupabaseSettings FromSources(const std::optional<std::string>& commandLineUrl);

    // The settings the program chose at start (empty until then).
    static const SupabaseSettings& Active();
    static void SetActive(SupabaseSettings settings);
};

}  // namespace Drevikon::Auth
