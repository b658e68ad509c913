/*
 * Walks the arguments once from left to right, writing into one CommandLine that starts with the
 * defaults. An option with a value moves the index past it, and an argument not known here is
 * offered to DevTools::ParseOption. The first error ends the parse with an empty result, while
 * --help only sets a flag, so the arguments after it are still checked.
 */
#include "app/CommandLine.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/game/DevTools.h"

namespace Pellucine {

namespace {

// Writes the outputs only once both halves pass, so a refused size leaves them alone. "800x600"
// gives 800 and 600; "800x600x2" fails because strtol stops at the second 'x'.
bool parseSize(std::string_view text, int& width, int& height) {
    const size_t x = text.find('x');
    if (x == std::string_view::npos) return false;
    char* end = nullptr;
    const std::string w(text.substr(0, x)), h(text.substr(x + 1));
    const long wv = std::strtol(w.c_str(), &end, 10);
    // An empty half also leaves end on the terminator, so it needs its own test.
    if (w.empty() || *end != '\0') return false;
    const long hv = std::strtol(h.c_str(), &end, 10);
    if (h.empty() || *end != '\0') return false;
    // Checked while still long, so the casts below cannot cut a huge number down to a valid one.
    if (wv < 16 || hv < 16 || wv > 8192 || hv > 8192) return false;
    width = static_cast<int>(wv);
    height = static_cast<int>(hv);
    return true;
}

}  // namespace

std::optional<CommandLine> parseCommandLine(int argc, char** argv) {
    CommandLine line;
    GameOptions& options = line.game;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Moves i as it reads, so a branch may call it only once; at the end of the list it
        // returns null and i stays.
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (arg == "--help" || arg == "-h") {
            line.help = true;
        } else if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--sandbox") {
            options.sandbox = true;
        } else if (arg == "--open-url") {
            const char* v = value();
            if (!v || !*v) return std::fprintf(stderr, "--open-url needs a URL\n"), std::nullopt;
            options.openUrl = v;
        } else if (arg == "--tablet") {
            // Shares its fields with --size, so the later one wins: "--tablet --size 800x600" ends
            // at 800x600.
            options.width = 768;
            options.height = 1024;
        } else if (arg == "--screenshot") {
            const char* v = value();
            if (!v || !*v) return std::fprintf(stderr, "--screenshot needs a file name\n"), std::nullopt;
            line.limits.screenshot = v;
        } else if (arg == "--data-dir") {
            const char* v = value();
            if (!v || !*v) return std::fprintf(stderr, "--data-dir needs a folder\n"), std::nullopt;
            options.dataDir = v;
        } else if (arg == "--backend-url") {
            const char* v = value();
            if (!v || !*v) return std::fprintf(stderr, "--backend-url needs a URL\n"), std::nullopt;
            options.backendUrl = v;
        } else if (arg == "--frames") {
            const char* v = value();
            char* end = nullptr;
            const long n = v ? std::strtol(v, &end, 10) : 0;
            // end is still null when the value is missing, so !v has to be tested first.
            if (!v || *end != '\0' || n <= 0) return std::fprintf(stderr, "--frames needs a positive number\n"), std::nullopt;
            line.limits.frames = n;
        } else if (arg == "--quit-after") {
            const char* v = value();
            char* end = nullptr;
            const double s = v ? std::strtod(v, &end) : 0;
            // Written as !(s > 0) so that NaN, which strtod accepts, is refused too.
            if (!v || *end != '\0' || !(s > 0))
                return std::fprintf(stderr, "--quit-after needs a positive number of seconds\n"), std::nullopt;
            line.limits.seconds = s;
        } else if (arg == "--size") {
            const char* v = value();
            if (!v || !parseSize(v, options.width, options.height)) {
                return std::fprintf(stderr, "--size needs WxH, each between 16 and 8192\n"), std::nullopt;
            }
        } else {
            bool usedValue = false;
            // Only peeks at the next argument; usedValue decides below whether it is skipped.
            const auto developer = DevTools::ParseOption(arg, i + 1 < argc ? argv[i + 1] : nullptr, options, usedValue);
            if (developer == DevTools::Option::Malformed) return std::nullopt;
            if (developer == DevTools::Option::NotOurs) {
                std::fprintf(stderr, "Unknown option: %s\n", argv[i]);
                return std::nullopt;
            }
            if (usedValue) ++i;
        }
    }
    return line;
}

}  // namespace Pellucine
