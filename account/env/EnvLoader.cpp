/*
 * Keeps one process-wide table of settings behind a mutex and fills it on first use. Get and
 * HasKey trigger the load themselves, so Initialize only makes it happen earlier, while LoadEnv
 * and LoadEnvFrom read again even when the table is filled. ParseEnvText splits the text into
 * pairs, loadLocked stores them under lower-case keys, and Get asks the table, then the
 * environment, then the fallback.
 */
#include "account/env/EnvLoader.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <mutex>
#include <system_error>

#include "engine/globals/GlobalResets.h"
#include "engine/io/AtomicFile.h"
#include "engine/log/Log.h"
#include "engine/resources/Resources.h"
#include "engine/text/AsciiCase.h"

namespace Drevikon::Core {
namespace {

// A handful of KEY=VALUE lines; a larger file in the .env place is not read.
constexpr std::size_t MaxEnvFileBytes = std::size_t{1} << 20;

struct State {
    std::mutex mutex;
    std::map<std::string, std::string> vars;  // keys in lower case
    bool loaded = false;
};

State& state() {
    // A function-local static is built on the first call, so it is ready even for code that runs
    // during static initialisation.
    static State s;
    return s;
}

// The result is a view into the caller's text and lives no longer than it. isspace is undefined
// for negative values, which UTF-8 bytes can be where char is signed, hence the casts.
std::string_view trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

// The caller holds s.mutex.
void loadLocked(State& s, const std::vector<std::filesystem::path>& candidates) {
    s.vars.clear();
    // Set before the search, so a missing or unreadable file also counts as loaded and later reads
    // do not go back to the disk.
    s.loaded = true;
    for (const auto& candidate : candidates) {
        std::error_code ec;
        const auto path = std::filesystem::absolute(candidate, ec);
        if (ec || !std::filesystem::is_regular_file(path, ec) || ec) continue;
        const auto text = engine::io::readFile(path, MaxEnvFileBytes);
        // A file that exists but cannot be read ends the search: the remaining candidates are not
        // tried and the table stays empty.
        if (!text) {
            engine::Log::warning("[EnvLoader] Error reading .env file at " + path.string() + ": the file cannot be read");
            return;
        }
        // Pairs come in file order, so "Host=a" followed by "HOST=b" leaves one entry, host with
        // b, and the log below counts one.
        for (auto& [key, value] : EnvLoader::ParseEnvText(*text)) s.vars[engine::asciiLower(key)] = std::move(value);
        engine::Log::info("[EnvLoader] Loaded " + std::to_string(s.vars.size()) + " environment variables from: " + path.string());
        return;
    }
    engine::Log::info("[EnvLoader] No .env file found. Using default environment or build fallback values.");
}

}  // namespace

std::vector<std::pair<std::string, std::string>> EnvLoader::ParseEnvText(std::string_view text) {
    std::vector<std::pair<std::string, std::string>> out;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        // On the last line end is npos and substr takes the rest. The trim also removes the "\r"
        // of a Windows line end.
        const std::string_view line = trim(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.empty() || line.front() == '#') continue;
        // The first "=" splits the line, so A = "x=y" gives the key A and the value x=y.
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos || eq == 0) continue;
        const std::string_view key = trim(line.substr(0, eq));
        std::string_view value = trim(line.substr(eq + 1));
        // A lone quote is a value of its own, not an empty quoted one.
        if (value.size() >= 2 && ((value.front() == '"' && value.back() == '"') || (value.front() == '\'' && value.back() == '\'')))
            value = value.substr(1, value.size() - 2);
        if (key.empty()) continue;
        out.emplace_back(std::string(key), std::string(value));
    }
    return out;
}

std::vector<std::filesystem::path> EnvLoader::Candidates() {
#ifdef PELLUCINE_DEVELOPER_BUILD
    return Candidates(true);
#else
    return Candidates(false);
#endif
}

std::vector<std::filesystem::path> EnvLoader::Candidates(bool withWorkingFolder) {
    std::error_code ec;
    std::vector<std::filesystem::path> out;
    if (withWorkingFolder) out.push_back(std::filesystem::current_path(ec) / ".env");
    // Only folders of the game itself: the player's data folder and the folders above it may
    // be anyone's (/tmp), and a file there must not choose the backend.
    auto resources = std::filesystem::absolute(engine::Resources::root(), ec).lexically_normal();
    // A root with a trailing slash has no file name, and parent_path then drops only the slash.
    // Without this step "/game/res/" would yield "/game/res/.env" twice and never "/game/.env".
    if (!resources.has_filename()) resources = resources.parent_path();
    out.push_back(resources.parent_path() / ".env");
    out.push_back(resources / ".env");
    return out;
}

void EnvLoader::Initialize() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (!s.loaded) loadLocked(s, Candidates());
}

void EnvLoader::LoadEnv() { LoadEnvFrom(Candidates()); }

void EnvLoader::LoadEnvFrom(const std::vector<std::filesystem::path>& candidates) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    loadLocked(s, candidates);
}

std::string EnvLoader::Get(std::string_view key, std::string_view fallback) {
    State& s = state();
    {
        std::lock_guard lock(s.mutex);
        if (!s.loaded) loadLocked(s, Candidates());
        const auto it = s.vars.find(engine::asciiLower(key));
        // An empty value in the file does not count as set, so the search goes on to the
        // environment.
        if (it != s.vars.end() && !it->second.empty()) return it->second;
    }
    // getenv needs a terminated string, which a string_view does not promise. The key keeps its
    // case here, unlike in the table, so where environment names are case-sensitive it must match
    // exactly.
    const std::string name(key);
    if (const char* env = std::getenv(name.c_str()); env && *env) return env;
    return std::string(fallback);
}

bool EnvLoader::HasKey(std::string_view key) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (!s.loaded) loadLocked(s, Candidates());
    const auto it = s.vars.find(engine::asciiLower(key));
    return it != s.vars.end() && !it->second.empty();
}

void EnvLoader::Reset() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.vars.clear();
    // The next read loads the default candidates again, even if the last load came from
    // LoadEnvFrom.
    s.loaded = false;
}

std::string EnvLoader::HalvaneApiKey() { return Get("HALVANE_API_KEY"); }
std::string EnvLoader::HalvaneGraphQLUrl() { return Get("HALVANE_GRAPHQL_URL"); }
std::string EnvLoader::SupabaseUrl() { return Get("SUPABASE_URL"); }
std::string EnvLoader::SupabaseAnonKey() { return Get("SUPABASE_ANON_KEY"); }
std::string EnvLoader::KavrinRpcUrl() { return Get("KAVRIN_RPC_URL"); }
std::string EnvLoader::GoogleClientId() { return Get("GOOGLE_CLIENT_ID"); }
std::string EnvLoader::DevAuthEmail() { return Get("DEV_AUTH_EMAIL", DefaultDevAuthEmail); }

}  // namespace Drevikon::Core

namespace {
[[maybe_unused]] const bool kResetRegistered =
    engine::GlobalResets::add(engine::ResetStage::Settings, "Drevikon::Core::EnvLoader", &Drevikon::Core::EnvLoader::Reset);
}  // namespace
