// The configuration assets: the input's first line names one file under Configs/ (the
// container when it names none), the rest replaces that file in a copy of the shipped ones.
#include <cstdio>
#include <filesystem>
#include <string>

#include "core/config/ConfigsLoader.h"
#include "engine/resources/Resources.h"
#include "tests/fuzz/support/FuzzSupport.h"

namespace {

namespace fs = std::filesystem;

// The copy is made on the first call and shared by later inputs in the process, which is why an
// input must put back the file it replaced.
const fs::path& shippedCopy() {
    static const fs::path root = [] {
        const fs::path copy = fuzzing::scratchDir() / "configs";
        fs::create_directories(copy);
        fs::copy(fs::path(PELLUCINE_RESOURCES_DIR) / "Configs", copy / "Configs", fs::copy_options::recursive);
        return copy;
    }();
    return root;
}

// Reads in binary and appends by count, so zero bytes survive. A file that cannot be opened gives
// an empty text.
std::string readFile(const fs::path& path) {
    std::string text;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
        std::fclose(f);
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::setUp();
    const fs::path configs = shippedCopy() / "Configs";
    std::string_view input = fuzzing::textOf(data, size);
    const size_t newline = input.find('\n');
    std::string name = newline == std::string_view::npos ? std::string() : std::string(input.substr(0, newline));
    // The name must be an existing .json file inside the copy. If not, the whole input, first line
    // included, becomes the container. A name that passes implies a newline was found, so cutting
    // newline + 1 characters below is in range.
    const bool plain = !name.empty() && name.find("..") == std::string::npos && name.front() != '/' &&
                       name.ends_with(".json") && fs::is_regular_file(configs / name);
    if (!plain) name = "ConfigsContainer.json";
    else input.remove_prefix(newline + 1);

    const fs::path file = configs / name;
    // Must be read before the overwrite, as it is what gets written back after the load.
    const std::string original = readFile(file);
    fuzzing::writeFile(file, input);
    engine::Resources::setRoot(shippedCopy());
    (void)Blendora::Core::Configs::ConfigsLoader::LoadContainer();
    fuzzing::writeFile(file, original);
    engine::Resources::setRoot(PELLUCINE_RESOURCES_DIR);
    return 0;
}
