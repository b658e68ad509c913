/*
 * Common ground for the fuzz targets: quiet process setup, a scratch folder, views and JSON made
 * from raw input, and one way to report a broken rule. Targets call setUp for every input, but its
 * work happens once per process. Every failure ends in fail, which aborts so that the fuzzer sees
 * a crash for that input.
 */
#include "tests/fuzz/support/FuzzSupport.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/log/Log.h"
#include "engine/resources/Resources.h"

namespace fuzzing {

namespace {

struct Scratch {
    std::filesystem::path path;
    Scratch() {
        std::string pattern = (std::filesystem::temp_directory_path() / "pellucine-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) fail("no scratch folder");
        path = pattern;
    }
    // Runs at normal process exit only; an abort skips it and leaves the folder behind.
    ~Scratch() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

}  // namespace

void setUp() {
    static const bool done = [] {
        engine::Log::setConsoleEnabled(false);
        engine::Resources::setRoot(PELLUCINE_RESOURCES_DIR);
        return true;
    }();
    (void)done;
}

const std::filesystem::path& scratchDir() {
    static const Scratch scratch;
    return scratch.path;
}

// The view borrows the fuzzer's buffer, so it must not outlive the call that received it.
std::string_view textOf(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

std::optional<nlohmann::json> parseJson(std::string_view text) {
    auto json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded()) return std::nullopt;
    return json;
}

void writeFile(const std::filesystem::path& path, std::string_view content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!out) fail("cannot write " + path.string());
}

void fail(std::string_view what) {
    // The precision bounds the print, since a view need not end in a null.
    std::fprintf(stderr, "[fuzz] %.*s\n", static_cast<int>(what.size()), what.data());
    std::abort();
}

}  // namespace fuzzing
