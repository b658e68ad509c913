#pragma once
// A tiny skinned glTF written by the tests: "Creature" with a joint chain Root_Hips_JNT ->
// Root_Spine_JNT and the weapon joints "Weapon_R" and "Weapon_L" under the spine, and
// "Creature_Mesh", a 1 x 2 quad facing +z skinned to the two joints (lower half to the hips,
// upper half to the spine), textured with an embedded 2 x 2 image whose top row is red and
// bottom row blue, and a material carrying "_PrimaryColor" in its extras. One clip, "Bend",
// turns the spine 90 degrees about z over one second.
//
// Options make the variants real exporters write: nodes without names (the mesh and the
// material keep theirs), a primitive without normals, another shader.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/render/Image.h"

namespace render3d_tests {

struct TinyModelOptions {
    bool namedNodes = true;
    bool normals = true;
    std::string shader = "Unlit/Color";
};

inline std::filesystem::path writeTinyModel(const std::filesystem::path& folder, const std::string& stem = "Creature",
                                            const TinyModelOptions& options = {}) {
    std::filesystem::create_directories(folder);
    std::vector<uint8_t> bin;
    const auto append = [&bin](const void* data, size_t size) {
        while (bin.size() % 4) bin.push_back(0);
        const size_t offset = bin.size();
        bin.insert(bin.end(), static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
        return offset;
    };
    // Rows at y = 0, 1 (twice: one per bone) and 2; x = -0.5 and 0.5.
    const float positions[] = {-0.5f, 0, 0, 0.5f, 0, 0, -0.5f, 1, 0, 0.5f, 1, 0,
                               -0.5f, 1, 0, 0.5f, 1, 0, -0.5f, 2, 0, 0.5f, 2, 0};
    const float normals[] = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
    const float uvs[] = {0, 1, 1, 1, 0, 0.5f, 1, 0.5f, 0, 0.5f, 1, 0.5f, 0, 0, 1, 0};
    const uint8_t joints[] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                              1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    std::vector<float> weights;
    for (int v = 0; v < 8; ++v) weights.insert(weights.end(), {1, 0, 0, 0});
    const uint16_t indices[] = {0, 1, 3, 0, 3, 2, 4, 5, 7, 4, 7, 6};
    // Inverse bind matrices (column-major): the hips at the origin, the spine at y = 1.
    const float ibm[] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1,
                         1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -1, 0, 1};
    const float times[] = {0, 1};
    const float s = std::sqrt(0.5f);
    const float rotations[] = {0, 0, 0, 1, 0, 0, s, s};

    // The image: written as a PNG through the engine, embedded through a buffer view.
    engine::Image picture(2, 2, engine::Rgba8{0, 0, 255, 255});
    picture.setPixel(0, 0, {255, 0, 0, 255});
    picture.setPixel(1, 0, {255, 0, 0, 255});
    const auto pngPath = folder / (stem + "-picture.png");
    picture.savePng(pngPath.string());
    std::ifstream png(pngPath, std::ios::binary);
    const std::vector<uint8_t> pngBytes((std::istreambuf_iterator<char>(png)), std::istreambuf_iterator<char>());
    std::filesystem::remove(pngPath);

    using nlohmann::json;
    json views = json::array();
    const auto view = [&](const void* data, size_t size) {
        const size_t offset = append(data, size);
        views.push_back({{"buffer", 0}, {"byteOffset", offset}, {"byteLength", size}});
        return views.size() - 1;
    };
    const size_t vPos = view(positions, sizeof positions), vNor = view(normals, sizeof normals),
                 vUv = view(uvs, sizeof uvs), vJnt = view(joints, sizeof joints),
                 vWgt = view(weights.data(), weights.size() * sizeof(float)), vIdx = view(indices, sizeof indices),
                 vIbm = view(ibm, sizeof ibm), vTime = view(times, sizeof times),
                 vRot = view(rotations, sizeof rotations), vPng = view(pngBytes.data(), pngBytes.size());
    const auto accessor = [](size_t bufferView, int componentType, int count, const char* type) {
        return json{{"bufferView", bufferView}, {"componentType", componentType}, {"count", count}, {"type", type}};
    };
    json accessors = json::array({accessor(vPos, 5126, 8, "VEC3"), accessor(vNor, 5126, 8, "VEC3"),
                                  accessor(vUv, 5126, 8, "VEC2"), accessor(vJnt, 5121, 8, "VEC4"),
                                  accessor(vWgt, 5126, 8, "VEC4"), accessor(vIdx, 5123, 12, "SCALAR"),
                                  accessor(vIbm, 5126, 2, "MAT4"), accessor(vTime, 5126, 2, "SCALAR"),
                                  accessor(vRot, 5126, 2, "VEC4")});
    accessors[0]["min"] = {-0.5, 0, 0};
    accessors[0]["max"] = {0.5, 2, 0};
    accessors[7]["min"] = {0};
    accessors[7]["max"] = {1};

    json nodes = {{{"name", "Creature"}, {"children", {1, 5}}},
                  {{"name", "Root_Hips_JNT"}, {"children", {2}}},
                  {{"name", "Root_Spine_JNT"}, {"translation", {0, 1, 0}}, {"children", {3, 4}}},
                  {{"name", "Weapon_R"}, {"translation", {-0.5, 0.5, 0}}},
                  {{"name", "Weapon_L"}, {"translation", {0.5, 0.5, 0}}},
                  {{"name", "Creature_Mesh"}, {"mesh", 0}, {"skin", 0}}};
    if (!options.namedNodes)
        for (json& node : nodes) node.erase("name");
    json attributes = {{"POSITION", 0}, {"NORMAL", 1}, {"TEXCOORD_0", 2}, {"JOINTS_0", 3}, {"WEIGHTS_0", 4}};
    if (!options.normals) attributes.erase("NORMAL");

    const json doc = {
        {"asset", {{"version", "2.0"}}},
        {"scene", 0},
        {"scenes", {{{"nodes", {0}}}}},
        {"nodes", nodes},
        {"skins", {{{"name", "Creature_Skin"}, {"joints", {1, 2}}, {"inverseBindMatrices", 6}, {"skeleton", 1}}}},
        {"meshes",
         {{{"name", "Creature_Mesh"},
           {"primitives",
            {{{"attributes", attributes},
              {"indices", 5},
              {"mode", 4},
              {"material", 0}}}}}}},
        {"materials",
         {{{"name", "Creature_Skin"},
           {"pbrMetallicRoughness", {{"baseColorFactor", {1, 1, 1, 1}}, {"baseColorTexture", {{"index", 0}}}}},
           {"extras", {{"shader", options.shader}, {"colors", {{"_PrimaryColor", {0.2, 0.4, 0.6, 1}}}}}}}}},
        {"textures", {{{"source", 0}, {"sampler", 0}}}},
        {"samplers", {{{"magFilter", 9728}, {"minFilter", 9728}}}},
        {"images", {{{"bufferView", vPng}, {"mimeType", "image/png"}}}},
        {"animations",
         {{{"name", "Bend"},
           {"samplers", {{{"input", 7}, {"output", 8}, {"interpolation", "LINEAR"}}}},
           {"channels", {{{"sampler", 0}, {"target", {{"node", 2}, {"path", "rotation"}}}}}}}}},
        {"accessors", accessors},
        {"bufferViews", views},
        {"buffers", {{{"uri", stem + ".bin"}, {"byteLength", bin.size()}}}}};
    std::ofstream(folder / (stem + ".bin"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bin.data()), static_cast<std::streamsize>(bin.size()));
    std::ofstream(folder / (stem + ".gltf")) << doc.dump(1);
    return folder / (stem + ".gltf");
}

}  // namespace render3d_tests
