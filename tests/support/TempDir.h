#pragma once
// A fresh temporary folder per test, removed when the test ends.
#include <filesystem>
#include <string>

namespace testing_support {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return _path; }
    std::string str() const { return _path.string(); }

private:
    std::filesystem::path _path;
};

// The repository's resources folder.
std::filesystem::path resourcesDir();

}  // namespace testing_support
