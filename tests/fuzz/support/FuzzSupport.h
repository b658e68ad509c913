#pragma once
// What the fuzz targets share: a quiet log, a scratch folder, the input as text or JSON, and
// a way to report a broken promise as a crash the fuzzer keeps.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

namespace fuzzing {

// The first call turns the console log off (every input would print its refusal) and points
// the resource store at the repository's resources.
void setUp();
// One folder per process under the system's temporary folder, removed at exit.
const std::filesystem::path& scratchDir();
std::string_view textOf(const uint8_t* data, size_t size);
// The input parsed as JSON; nothing when it is not JSON. Never throws.
std::optional<nlohmann::json> parseJson(std::string_view text);
void writeFile(const std::filesystem::path& path, std::string_view content);
// Reports a broken promise of the reader under test: prints it and aborts.
[[noreturn]] void fail(std::string_view what);

}  // namespace fuzzing
