/*
 * Maps resource paths to files under one root folder and reads them as text or JSON. A path is
 * first checked as plain text, then combined with the root and each extension in turn until a
 * regular file turns up. The root is the only shared state and sits behind a mutex. Failures come
 * back as empty optionals.
 */
#include "engine/resources/Resources.h"

#include <cstdlib>
#include <mutex>

#include "engine/io/AtomicFile.h"
#include "engine/log/Log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

struct Store {
    std::mutex mutex;
    std::optional<fs::path> root;  // unset: taken from the environment on first use
};

Store& store() {
    static Store s;
    return s;
}

fs::path defaultRoot() {
    // A variable that is set but empty counts as unset.
    if (const char* fromEnv = std::getenv("PELLUCINE_RESOURCES_DIR"); fromEnv && *fromEnv) return fromEnv;
    std::error_code ec;
    // The error_code form does not throw; if the working folder cannot be read, the result is the
    // relative path "resources".
    return fs::current_path(ec) / "resources";
}

// Resource paths come from configs and code; only relative paths inside the root are allowed.
bool acceptable(std::string_view resourcePath) {
    // This check comes first because front() below needs at least one character.
    if (resourcePath.empty()) {
        Log::warning("[Resources] Refused an empty resource path.");
        return false;
    }
    bool escapes = resourcePath.front() == '/' || resourcePath.find('\\') != std::string_view::npos ||
                   resourcePath.find('\0') != std::string_view::npos;
    size_t start = 0;
    while (!escapes && start <= resourcePath.size()) {
        const size_t end = std::min(resourcePath.find('/', start), resourcePath.size());
        // Whole parts are compared, so "a/../b" is refused while "a..b/c" passes. For "a/b" the
        // parts start at 0 and 2, and the next start, 4, ends the loop.
        if (resourcePath.substr(start, end - start) == "..") escapes = true;
        start = end + 1;
    }
    if (escapes) Log::warning("[Resources] Refused resource path outside the resources folder: " + std::string(resourcePath));
    return !escapes;
}

std::optional<fs::path> find(std::string_view resourcePath, std::initializer_list<std::string_view> extensions) {
    const fs::path base = Resources::root() / fs::path(std::string(resourcePath));
    for (auto extension : extensions) {
        fs::path candidate = base;
        // Appending with += adds no separator: "Configs/Main" becomes "Configs/Main.json", where /
        // would make the extension a child of a folder.
        candidate += std::string(extension);
        std::error_code ec;
        // A failed probe counts as no file, and the next extension is tried.
        if (fs::is_regular_file(candidate, ec)) return candidate;
    }
    return std::nullopt;
}

}  // namespace

void Resources::setRoot(const fs::path& root) {
    auto& s = store();
    std::lock_guard lock(s.mutex);
    s.root = root;
}

fs::path Resources::root() {
    auto& s = store();
    std::lock_guard lock(s.mutex);
    // The default is fixed on first use; later changes to the environment or working folder do not
    // move the root.
    if (!s.root) s.root = defaultRoot();
    return *s.root;
}

std::optional<fs::path> Resources::resolve(std::string_view resourcePath,
                                           std::initializer_list<std::string_view> extensions) {
    if (!acceptable(resourcePath)) return std::nullopt;
    return find(resourcePath, extensions);
}

bool Resources::exists(std::string_view resourcePath) { return resolve(resourcePath).has_value(); }

std::optional<std::string> Resources::loadText(std::string_view resourcePath) {
    // Checking here instead of calling resolve() tells a refused path from a missing one, so a
    // refusal is not also logged as not found.
    if (!acceptable(resourcePath)) return std::nullopt;
    const auto file = find(resourcePath, {".json", ".txt", ""});
    if (!file) {
        Log::warning("[Resources] Resource not found: " + std::string(resourcePath));
        return std::nullopt;
    }
    auto text = io::readFile(*file, MaxTextBytes);
    if (!text) Log::warning("[Resources] Resource could not be read: " + std::string(resourcePath));
    return text;
}

std::optional<nlohmann::json> Resources::loadJson(std::string_view resourcePath) {
    auto text = loadText(resourcePath);
    if (!text) return std::nullopt;
    try {
        return nlohmann::json::parse(*text);
    } catch (const nlohmann::json::exception& e) {  // bad syntax, or a number past any double
        Log::error("[Resources] Resource is not valid JSON: " + std::string(resourcePath) + " (" + e.what() + ")");
        return std::nullopt;
    }
}

}  // namespace engine
