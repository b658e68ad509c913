/*
 * Finds a fuzz target's inputs below the source directory compiled into the program, so the
 * working directory does not matter, and reads them whole as bytes or as text.
 */
#include "tests/support/FuzzInputs.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace testing_support {

namespace {
std::filesystem::path fuzzDir() { return std::filesystem::path(PELLUCINE_SOURCE_DIR) / "tests" / "fuzz"; }
}  // namespace

std::filesystem::path reproducerPath(std::string_view target, std::string_view name) {
    return fuzzDir() / "reproducers" / target / name;
}

std::filesystem::path corpusPath(std::string_view target, std::string_view name) {
    return fuzzDir() / "corpus" / target / name;
}

std::vector<uint8_t> readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // An expectation does not stop the function: an unreadable file fails the test and still
    // returns an empty vector.
    EXPECT_TRUE(in.is_open()) << "cannot read " << path;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string readText(const std::filesystem::path& path) {
    const std::vector<uint8_t> bytes = readBytes(path);
    return {bytes.begin(), bytes.end()};
}

}  // namespace testing_support
