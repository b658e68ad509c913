#pragma once
// Configuration values by key: the ".env" file of the game's own folders, else the process
// environment, else the caller's default; a setting on the command line beats all of them (the
// caller asks it first). The file is the first that exists of: the working folder's ".env"
// (developer builds only), the install folder's (the one that holds the resources folder) and
// the resources folder's. The player's data folder and the folders above it are never read:
// they may belong to anyone. The path of the file read is logged, never a value.
//
// Lines are KEY=VALUE; "#" starts a comment line; one pair of surrounding double or single
// quotes is stripped from a value of two characters or more; keys compare without regard to
// case, and a later line wins. Nothing else is interpreted.
//
// Values are never logged (they are keys and addresses). No endpoint or key is built in:
// every default is empty except the developer e-mail, which is a reserved example address.
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Drevikon::Core {

class EnvLoader {
public:
    // Loads the file unless it is loaded; the program calls it once at start.
    static void Initialize();
    // (Re)reads the file from the first candidate that exists.
    static void LoadEnv();
    // The same from a given list of candidates (tests).
    static void LoadEnvFrom(const std::vector<std::filesystem::path>& candidates);
    static std::vector<std::filesystem::path> Candidates();
    // The same, with or without the working folder's file.
    static std::vector<std::filesystem::path> Candidates(bool withWorkingFolder);

    static std::string Get(std::string_view key, std::string_view fallback = {});
    // True when the file gave the key a non-empty value (the environment is not asked).
    static bool HasKey(std::string_view key);

    static std::string HalvaneApiKey();
    static std::string HalvaneGraphQLUrl();
    static std::string SupabaseUrl();
    static std::string SupabaseAnonKey();
    static std::string KavrinRpcUrl();
    static std::string GoogleClientId();
    static std::string DevAuthEmail();

    // The pairs of a ".env" text in file order, keys and values as stored (quotes stripped).
    static std::vector<std::pair<std::string, std::string>> ParseEnvText(std::string_view text);

    // Forgets what was loaded (tests).
    static void Reset();

    static constexpr const char* DefaultDevAuthEmail = "developer@example.com";
};

}  // namespace Drevikon::Core
