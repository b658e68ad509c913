#pragma once
// A model in memory, text or binary, with the shipped buffers beside it so seeds made from the
// shipped models load whole: whatever loads has sound meshes.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/gltf/GltfLoader.h"
#include "tests/fuzz/support/FuzzSupport.h"

namespace fuzzing {

inline const std::filesystem::path& modelFolder() {
    static const std::filesystem::path folder = [] {
        namespace fs = std::filesystem;
        const fs::path copy = scratchDir() / "models";
        fs::create_directories(copy);
        for (const auto& entry : fs::recursive_directory_iterator(fs::path(PELLUCINE_RESOURCES_DIR) / "Models"))
            if (entry.is_regular_file() && entry.path().extension() == ".bin")
                fs::copy_file(entry.path(), copy / entry.path().filename(), fs::copy_options::overwrite_existing);
        return copy;
    }();
    return folder;
}

inline int fuzzModel(const uint8_t* data, size_t size, engine::GltfLoader::Format format) {
    setUp();
    const std::vector<unsigned char> bytes(data, data + size);
    const auto model = engine::GltfLoader::loadBytes(bytes, format, modelFolder(), "fuzz");
    if (!model) return 0;
    for (const engine::GltfMesh& mesh : model->meshes) {
        std::string why;
        if (!mesh.mesh->validate(&why)) fail("a loaded mesh is not sound: " + why);
    }
    return 0;
}

}  // namespace fuzzing
