#pragma once
// Reads glTF 2.0 files (.gltf with its buffers, or .glb) into a GltfModel.
//
// A file that is missing or not glTF is a logged error and gives nothing. Inside a readable
// file, what cannot be used is dropped with a warning and the rest loads: a primitive that is
// not a triangle list or whose data runs past its buffer, an animation channel of an unknown
// kind. A hierarchy that is not a tree refuses the whole file. Buffers are read only from the
// model's own folder and below. Files larger than any model, JSON nested deeper than any
// model's and accessors that together hold more elements than any model's are refused whole.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/gltf/GltfModel.h"

namespace engine {

class GltfLoader {
public:
    enum class Format { Text, Binary };

    static std::optional<GltfModel> loadFile(const std::filesystem::path& path);
    // A model already in memory; its buffers are read from `folder` and below, and `file` names
    // it in the log.
    static std::optional<GltfModel> loadBytes(const std::vector<unsigned char>& bytes, Format format,
                                              const std::filesystem::path& folder, const std::string& file);
    // The model at "<resources>/<path>.gltf", else ".glb".
    static std::optional<GltfModel> loadResource(std::string_view resourcePath);
};

}  // namespace engine
