#pragma once
// The fuzz targets' committed inputs (tests/fuzz/corpus/<target>/ and
// tests/fuzz/reproducers/<target>/), read by the unit tests that pin the faults they showed.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

std::filesystem::path reproducerPath(std::string_view target, std::string_view name);
std::filesystem::path corpusPath(std::string_view target, std::string_view name);
// The file's bytes; fails the running test when it cannot be read.
std::vector<uint8_t> readBytes(const std::filesystem::path& path);
std::string readText(const std::filesystem::path& path);

}  // namespace testing_support
