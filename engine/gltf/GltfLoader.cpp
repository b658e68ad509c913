/*
 * Reads a glTF model, as JSON text or binary, and turns it into the engine's own meshes,
 * materials, skins and clips. A resource path resolves to a file, a file becomes bytes, and the
 * bytes pass size and nesting limits before tinygltf parses them with file access confined to the
 * model's folder. The parsed accessors are counted against a total before convert builds the
 * result. A broken node tree refuses the whole model, while a bad primitive, channel or bind
 * matrix list costs only that piece and a warning. The readers rely on viewAccessor for their
 * bounds checks.
 */
#include "engine/gltf/GltfLoader.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <glm/gtc/type_ptr.hpp>

#include "engine/io/AtomicFile.h"
#include "engine/log/Log.h"
#include "engine/resources/Resources.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

// ---- file access: buffers only from the model's folder -------------------------------------

// Larger than any model or buffer the game ships by far (its files are tens of kilobytes).
constexpr size_t MaxFileBytes = size_t{64} << 20;

// Handed to the file callbacks as their user pointer. The folder has to be in canonical form,
// because insideFolder compares path components as text.
struct FolderGuard {
    fs::path folder;
};

// The file's bytes when it is a readable file of at most MaxFileBytes; else why not, in err.
bool readBounded(std::vector<unsigned char>* out, std::string* err, const std::string& path) {
    auto read = io::readFileAtMost(path, MaxFileBytes);
    if (read.status == io::BoundedRead::Status::Read) {
        out->assign(read.bytes.begin(), read.bytes.end());
        return true;
    }
    if (err)
        *err += read.status == io::BoundedRead::Status::TooLarge ? "a file is larger than any model\n"
                                                                   : "a file is missing or cannot be read\n";
    return false;
}

// Resolves links and dot-dot parts first, then asks how the file is reached from the folder. For
// folder /m/ship, /m/ship/tex/a.bin gives tex/a.bin and passes, while /m/ship2/a.bin gives
// ../ship2/a.bin and is refused, where a plain prefix test would accept it. A path with no
// relation to the folder gives an empty result and is refused too.
bool insideFolder(const std::string& path, const FolderGuard& guard) {
    std::error_code ec;
    const fs::path file = fs::weakly_canonical(fs::path(path), ec);
    if (ec) return false;
    const fs::path rel = file.lexically_relative(guard.folder);
    return !rel.empty() && *rel.begin() != "..";
}

bool guardedExists(const std::string& path, void* user) {
    return insideFolder(path, *static_cast<FolderGuard*>(user)) && tinygltf::FileExists(path, nullptr);
}

bool guardedRead(std::vector<unsigned char>* out, std::string* err, const std::string& path, void* user) {
    if (!insideFolder(path, *static_cast<FolderGuard*>(user))) {
        if (err) *err += "a buffer outside the model's folder was refused\n";
        return false;
    }
    return readBounded(out, err, path);
}

bool refuseWrite(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
    if (err) *err += "writing is not allowed while loading\n";
    return false;
}

// Images stay encoded; the renderer decodes them.
bool keepEncoded(tinygltf::Image* image, const int, std::string*, std::string*, int, int, const unsigned char* bytes,
                 int size, void*) {
    // The bytes are copied because the pointer belongs to the parser; as_is is what convert later
    // checks before it fills GltfImage::encoded.
    image->image.assign(bytes, bytes + size);
    image->as_is = true;
    return true;
}

// ---- accessors -----------------------------------------------------------------------------

// An accessor without a buffer view reads as zeros; a count beyond this is not a real model.
constexpr size_t MaxUnbackedElements = size_t{1} << 24;
// What all the accessors a model reads hold together (each read counted); far above any
// real model, far below what would exhaust memory.
constexpr size_t MaxTotalElements = size_t{1} << 22;

// A checked window on one accessor's elements. It points into the model's buffers, so it is valid
// only while the model lives unchanged. With null data the stride stays 0, so readers must test
// data before stepping through elements.
struct AccessorView {
    const unsigned char* data = nullptr;  // null: every element is zero
    size_t count = 0;
    size_t stride = 0;
    int componentType = 0;
    int components = 0;
    bool normalized = false;
};

// Resolves accessor to buffer view to buffer, checking each index before it is used, and gives
// nothing with the reason in why when a link is broken. Once a view with data is returned, every
// element from 0 to count - 1 lies inside the buffer, which is why the readers do no bounds checks
// of their own.
std::optional<AccessorView> viewAccessor(const tinygltf::Model& m, int index, std::string& why) {
    if (index < 0 || static_cast<size_t>(index) >= m.accessors.size()) {
        why = "accessor " + std::to_string(index) + " does not exist";
        return std::nullopt;
    }
    const tinygltf::Accessor& a = m.accessors[static_cast<size_t>(index)];
    if (a.sparse.isSparse) {
        why = "sparse accessors are not supported";
        return std::nullopt;
    }
    AccessorView v;
    v.count = a.count;
    v.componentType = a.componentType;
    v.components = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type));
    v.normalized = a.normalized;
    const int componentSize = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
    // tinygltf answers -1 for types it does not know; used unchecked, that would turn into a huge
    // size_t element size.
    if (v.components <= 0 || componentSize <= 0) {
        why = "accessor " + std::to_string(index) + " has an unknown type";
        return std::nullopt;
    }
    if (a.bufferView < 0) {  // all zeros; still bounded, since nothing backs the count
        if (v.count > MaxUnbackedElements) {
            why = "accessor " + std::to_string(index) + " is too large";
            return std::nullopt;
        }
        return v;
    }
    if (static_cast<size_t>(a.bufferView) >= m.bufferViews.size()) {
        why = "accessor " + std::to_string(index) + " names a missing buffer view";
        return std::nullopt;
    }
    const tinygltf::BufferView& bv = m.bufferViews[static_cast<size_t>(a.bufferView)];
    if (bv.buffer < 0 || static_cast<size_t>(bv.buffer) >= m.buffers.size()) {
        why = "buffer view " + std::to_string(a.bufferView) + " names a missing buffer";
        return std::nullopt;
    }
    const tinygltf::Buffer& buffer = m.buffers[static_cast<size_t>(bv.buffer)];
    const size_t element = static_cast<size_t>(componentSize) * static_cast<size_t>(v.components);
    // A stride of 0 means tightly packed elements, so the step is the element size: 12 bytes for
    // three floats.
    v.stride = bv.byteStride > 0 ? bv.byteStride : element;
    const size_t start = bv.byteOffset + a.byteOffset;
    const size_t viewEnd = bv.byteOffset + bv.byteLength;  // checked against the buffer below
    // The last element must end inside the view, and the view inside the buffer (no overflow).
    bool fits = v.stride >= element && bv.byteLength <= buffer.data.size() &&
                bv.byteOffset <= buffer.data.size() - bv.byteLength && a.byteOffset <= bv.byteLength;
    if (fits && v.count > 0) {
        // Division keeps a huge count from overflowing. Three floats are 12 bytes; with stride 16
        // in a 60-byte view, (60 - 12) / 16 = 3, so count 4 fits exactly, since 3 * 16 + 12 = 60,
        // and count 5 is refused. The last element needs only its own 12 bytes, not a full stride.
        const size_t available = viewEnd - start;
        fits = element <= available && (v.count - 1) <= (available - element) / v.stride;
    }
    if (!fits) {
        why = "accessor " + std::to_string(index) + " runs past its buffer";
        return std::nullopt;
    }
    v.data = buffer.data.data() + start;
    return v;
}

// Normalized integers map to 0..1 or -1..1, others keep their value: an unsigned byte of 51 gives
// 0.2 or 51. The multi-byte cases use memcpy because nothing guarantees that p is aligned. A
// component type without a case gives 0.
float readComponent(const unsigned char* p, int type, bool normalized) {
    switch (type) {
        case TINYGLTF_COMPONENT_TYPE_FLOAT: {
            float f;
            std::memcpy(&f, p, 4);
            return f;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return normalized ? *p / 255.f : *p;
        case TINYGLTF_COMPONENT_TYPE_BYTE: {
            const auto c = static_cast<int8_t>(*p);
            return normalized ? std::max(c / 127.f, -1.f) : c;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            uint16_t s;
            std::memcpy(&s, p, 2);
            return normalized ? s / 65535.f : s;
        }
        case TINYGLTF_COMPONENT_TYPE_SHORT: {
            int16_t s;
            std::memcpy(&s, p, 2);
            return normalized ? std::max(s / 32767.f, -1.f) : s;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
            uint32_t u;
            std::memcpy(&u, p, 4);
            return static_cast<float>(u);
        }
        default: return 0.f;
    }
}

// Stays in integers, unlike readComponent, because a float cannot hold every index above 16777216
// exactly. readTriangles admits only the three types handled here.
uint32_t readIndex(const unsigned char* p, int type) {
    switch (type) {
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return *p;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            uint16_t s;
            std::memcpy(&s, p, 2);
            return s;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
            uint32_t u;
            std::memcpy(&u, p, 4);
            return u;
        }
        default: return 0;
    }
}

// Reads up to 4 (or 16) components per element into floats; missing components stay `fill`.
template <int N>
bool readFloats(const tinygltf::Model& m, int accessor, std::vector<glm::vec<N, float>>& out, std::string& why,
                float fill = 0.f) {
    const auto v = viewAccessor(m, accessor, why);
    if (!v) return false;
    const int componentSize = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(v->componentType));
    out.assign(v->count, glm::vec<N, float>(fill));
    if (!v->data) return true;
    for (size_t i = 0; i < v->count; ++i) {
        const unsigned char* e = v->data + i * v->stride;
        // Extra components in the file are ignored and missing ones keep fill: a three-component
        // colour read into a vec4 with fill 1 gets alpha 1.
        for (int c = 0; c < std::min(N, v->components); ++c)
            out[i][c] = readComponent(e + c * componentSize, v->componentType, v->normalized);
    }
    return true;
}

bool readScalars(const tinygltf::Model& m, int accessor, std::vector<float>& out, std::string& why) {
    std::vector<glm::vec<1, float>> tmp;
    if (!readFloats<1>(m, accessor, tmp, why)) return false;
    out.resize(tmp.size());
    for (size_t i = 0; i < tmp.size(); ++i) out[i] = tmp[i].x;
    return true;
}

bool readMatrices(const tinygltf::Model& m, int accessor, std::vector<glm::mat4>& out, std::string& why) {
    const auto v = viewAccessor(m, accessor, why);
    if (!v) return false;
    if (v->components != 16 || v->componentType != TINYGLTF_COMPONENT_TYPE_FLOAT) {
        why = "matrices must be 4x4 floats";
        return false;
    }
    out.assign(v->count, glm::mat4(1.f));
    if (!v->data) return true;
    // File and glm both store matrices column by column, so 16 floats, 64 bytes, copy straight
    // across. Stepping by the stride skips any gap between matrices.
    for (size_t i = 0; i < v->count; ++i) std::memcpy(glm::value_ptr(out[i]), v->data + i * v->stride, 64);
    return true;
}

// The elements converting the model reads, each accessor counted at every use, saturating.
// Accessors refused on their own are not read, so they do not count.
size_t elementsToRead(const tinygltf::Model& m) {
    size_t total = 0;
    const auto add = [&](int accessor) {
        std::string why;
        if (accessor < 0) return;
        const auto v = viewAccessor(m, accessor, why);
        if (!v) return;
        // The limit is 4194304. With 4000000 counted, another 300000 exceeds the 194304 left, so
        // total becomes 4194305 and stays there: the inner min leaves a remainder of 0 for later
        // calls. Comparing before adding avoids overflow, and one past the limit is enough for the
        // test in loadBytes.
        total = v->count > MaxTotalElements - std::min(total, MaxTotalElements) ? MaxTotalElements + 1
                                                                                 : total + v->count;
    };
    for (const tinygltf::Mesh& mesh : m.meshes)
        for (const tinygltf::Primitive& prim : mesh.primitives) {
            for (const auto& [name, accessor] : prim.attributes) add(accessor);
            add(prim.indices);
            // readTriangles builds one index per vertex here, so 300 bare positions without
            // indices count as 600.
            if (prim.indices < 0) {  // an unindexed primitive numbers its vertices
                const auto position = prim.attributes.find("POSITION");
                if (position != prim.attributes.end()) add(position->second);
            }
        }
    for (const tinygltf::Skin& skin : m.skins) add(skin.inverseBindMatrices);
    for (const tinygltf::Animation& a : m.animations)
        for (const tinygltf::AnimationSampler& sampler : a.samplers) {
            add(sampler.input);
            add(sampler.output);
        }
    return total;
}

// ---- the text before the glTF library sees it ----------------------------------------------

// No real model nests its JSON this deep; the glTF library reads extras recursively.
constexpr int MaxJsonDepth = 64;

// The deepest nesting of arrays and objects in the JSON text, strings skipped; stops counting
// past MaxJsonDepth. Malformed text is left to the parser.
int jsonDepth(const unsigned char* text, size_t size) {
    // One pass without recursion, so deep nesting cannot exhaust the stack here. The text
    // {"a":[1]} reaches depth 2.
    int depth = 0, deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < size; ++i) {
        const unsigned char c = text[i];
        if (inString) {
            // Skips the escaped character, so an escaped quote does not end the string and
            // brackets after it are not counted.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
            // Returns 65 at the first level too many, which is all the caller's comparison needs.
            if (deepest > MaxJsonDepth) return deepest;
        } else if (c == ']' || c == '}') {
            // A stray closing bracket must not take the depth below 0, or later nesting would be
            // counted too low.
            depth = std::max(0, depth - 1);
        }
    }
    return deepest;
}

// The JSON chunk of a binary glTF, as the library finds it: right after the 20-byte header.
std::pair<const unsigned char*, size_t> glbJson(const std::vector<unsigned char>& bytes) {
    // A file too short for the headers gives an empty range with depth 0, and the parser is left
    // to reject it.
    if (bytes.size() < 20) return {bytes.data(), 0};
    uint32_t chunkLength = 0;
    std::memcpy(&chunkLength, bytes.data() + 12, 4);
    // Twelve bytes of file header come first, then the chunk's length and its type at 4 bytes
    // each. The stated length is cut to the bytes present, so a false one cannot send jsonDepth
    // past the end.
    return {bytes.data() + 20, std::min<size_t>(chunkLength, bytes.size() - 20)};
}

// ---- pieces --------------------------------------------------------------------------------

JointPose nodePlacement(const tinygltf::Node& n) {
    JointPose p;
    // A 16-value matrix takes precedence over separate parts and is split into translation,
    // rotation and scale. Any shear in it is not carried over.
    if (n.matrix.size() == 16) {
        glm::mat4 m;
        for (int i = 0; i < 16; ++i) glm::value_ptr(m)[i] = static_cast<float>(n.matrix[static_cast<size_t>(i)]);
        p.translation = glm::vec3(m[3]);
        glm::vec3 s(glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2])));
        // Lengths are never negative, so a mirrored matrix shows only in its determinant, and the
        // mirror is put on x. For a mirror along y the scale becomes (-1, 1, 1) and the rotation
        // half a turn about z, which together give the same matrix. Without this the columns would
        // not form a rotation and quat_cast would give nonsense.
        if (glm::determinant(glm::mat3(m)) < 0.f) s.x = -s.x;
        p.scale = s;
        // An axis scaled to zero has an all-zero column; dividing by 1 keeps it zero instead of
        // producing NaN.
        const glm::mat3 r{glm::vec3(m[0]) / (s.x != 0.f ? s.x : 1.f), glm::vec3(m[1]) / (s.y != 0.f ? s.y : 1.f),
                          glm::vec3(m[2]) / (s.z != 0.f ? s.z : 1.f)};
        p.rotation = glm::normalize(glm::quat_cast(r));
        return p;
    }
    if (n.translation.size() == 3)
        p.translation = {static_cast<float>(n.translation[0]), static_cast<float>(n.translation[1]),
                         static_cast<float>(n.translation[2])};
    // The file orders a quaternion x, y, z, w, but this constructor takes w first.
    if (n.rotation.size() == 4)
        p.rotation = glm::normalize(glm::quat(static_cast<float>(n.rotation[3]), static_cast<float>(n.rotation[0]),
                                              static_cast<float>(n.rotation[1]), static_cast<float>(n.rotation[2])));
    if (n.scale.size() == 3)
        p.scale = {static_cast<float>(n.scale[0]), static_cast<float>(n.scale[1]), static_cast<float>(n.scale[2])};
    return p;
}

glm::vec4 colorOf(const std::vector<double>& v, glm::vec4 fallback) {
    for (size_t i = 0; i < std::min<size_t>(v.size(), 4); ++i) fallback[static_cast<int>(i)] = static_cast<float>(v[i]);
    return fallback;
}

std::shared_ptr<Material> convertMaterial(const tinygltf::Model& m, const tinygltf::Material& src) {
    const tinygltf::Value& extras = src.extras;
    std::string shader = "Standard";
    if (extras.IsObject() && extras.Has("shader") && extras.Get("shader").IsString())
        shader = extras.Get("shader").Get<std::string>();
    auto material = std::make_shared<Material>(src.name, shader);
    const auto& pbr = src.pbrMetallicRoughness;
    material->setColor("_BaseColor", colorOf(pbr.baseColorFactor, glm::vec4(1.f)));
    material->setFloat("_Metallic", static_cast<float>(pbr.metallicFactor));
    material->setFloat("_Roughness", static_cast<float>(pbr.roughnessFactor));
    // A texture index leads to a texture, whose source is an image index. The map is named by that
    // image, so #3 means the fourth entry of the model's images, which convert keeps in file
    // order.
    const int texture = pbr.baseColorTexture.index;
    if (texture >= 0 && static_cast<size_t>(texture) < m.textures.size() && m.textures[static_cast<size_t>(texture)].source >= 0)
        material->setTexture("_BaseMap", "#" + std::to_string(m.textures[static_cast<size_t>(texture)].source));

    // Our own properties travel in the material's extras: {"colors": {...}, "floats": {...}}.
    if (!extras.IsObject()) return material;
    if (extras.Has("colors") && extras.Get("colors").IsObject()) {
        const tinygltf::Value& colors = extras.Get("colors");
        for (const std::string& key : colors.Keys()) {
            const tinygltf::Value& c = colors.Get(key);
            // Three numbers suffice: [0.5, 0.25, 1] becomes (0.5, 0.25, 1, 1). Entries that are
            // not numbers also stay 1.
            if (!c.IsArray() || c.ArrayLen() < 3) continue;
            glm::vec4 rgba(1.f);
            for (size_t i = 0; i < std::min<size_t>(c.ArrayLen(), 4); ++i)
                if (c.Get(static_cast<int>(i)).IsNumber())
                    rgba[static_cast<int>(i)] = static_cast<float>(c.Get(static_cast<int>(i)).GetNumberAsDouble());
            material->setColor(key, rgba);
        }
    }
    if (extras.Has("floats") && extras.Get("floats").IsObject()) {
        const tinygltf::Value& floats = extras.Get("floats");
        for (const std::string& key : floats.Keys())
            if (floats.Get(key).IsNumber())
                material->setFloat(key, static_cast<float>(floats.Get(key).GetNumberAsDouble()));
    }
    return material;
}

// The primitive's triangle list over `vertexCount` vertices (0..n-1 when it has no indices).
bool readTriangles(const tinygltf::Model& m, const tinygltf::Primitive& prim, size_t vertexCount,
                   std::vector<uint32_t>& indices, std::string& why) {
    if (prim.indices >= 0) {
        const auto v = viewAccessor(m, prim.indices, why);
        if (!v) return false;
        if (v->components != 1 || (v->componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE &&
                                   v->componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
                                   v->componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT)) {
            why = "indices must be unsigned integers";
            return false;
        }
        indices.assign(v->count, 0);
        if (v->data)
            for (size_t i = 0; i < v->count; ++i) indices[i] = readIndex(v->data + i * v->stride, v->componentType);
    } else {
        indices.resize(vertexCount);
        for (size_t i = 0; i < vertexCount; ++i) indices[i] = static_cast<uint32_t>(i);
    }
    if (indices.size() % 3 != 0) {
        why = "a triangle list is not whole triangles";
        return false;
    }
    // Checked against this primitive's own vertices before any base is added; afterwards a bad
    // index could land on another primitive's vertex and go unnoticed.
    for (uint32_t i : indices)
        if (i >= vertexCount) {
            why = "an index names a vertex that does not exist";
            return false;
        }
    return true;
}

// Primitives of one mesh that share their vertex accessors share their vertices too.
using SharedVertices = std::vector<std::pair<std::map<std::string, int>, size_t>>;

// Appends one primitive's vertices and triangles to the mesh; false (mesh unchanged) when the
// primitive cannot be used.
bool appendPrimitive(const tinygltf::Model& m, const tinygltf::Primitive& prim, Mesh& mesh, SharedVertices& shared,
                     std::string& why) {
    if (prim.mode != -1 && prim.mode != TINYGLTF_MODE_TRIANGLES) {
        why = "only triangle lists are supported";
        return false;
    }
    const auto attribute = [&](const char* name) {
        const auto it = prim.attributes.find(name);
        return it == prim.attributes.end() ? -1 : it->second;
    };
    const int position = attribute("POSITION");
    if (position < 0) {
        why = "a primitive has no positions";
        return false;
    }
    // Matches only when the whole attribute map is equal, the same names with the same accessors.
    // Splitting one vertex set over several materials then costs just indices.
    const auto reused = std::find_if(shared.begin(), shared.end(),
                                     [&](const auto& entry) { return entry.first == prim.attributes; });
    std::vector<glm::vec3> positions, normals;
    std::vector<glm::vec4> tangents, colors, joints, weights;
    std::array<std::vector<glm::vec2>, Mesh::MaxUvSets> uv;
    if (!readFloats<3>(m, position, positions, why)) return false;
    const size_t n = positions.size();
    if (reused != shared.end()) {
        std::vector<uint32_t> indices;
        if (!readTriangles(m, prim, n, indices, why)) return false;
        SubMesh sub;
        // The shared vertices start at the base recorded earlier: with base 100, index 2 becomes
        // 102. The mesh's vertex lists stay as they are.
        for (uint32_t i : indices) sub.indices.push_back(static_cast<uint32_t>(reused->second) + i);
        mesh.subMeshes.push_back(std::move(sub));
        return true;
    }
    // An absent attribute succeeds with an empty list, which merge later pads if needed. One that
    // is present must have exactly one entry per position.
    const auto optional = [&](int accessor, auto& out, float fill) {
        if (accessor < 0) return true;
        if (!readFloats(m, accessor, out, why, fill)) return false;
        if (out.size() != n) {
            why = "an attribute does not match the vertex count";
            return false;
        }
        return true;
    };
    if (!optional(attribute("NORMAL"), normals, 0.f) || !optional(attribute("TANGENT"), tangents, 1.f) ||
        !optional(attribute("COLOR_0"), colors, 1.f) || !optional(attribute("JOINTS_0"), joints, 0.f) ||
        !optional(attribute("WEIGHTS_0"), weights, 0.f))
        return false;
    for (int set = 0; set < Mesh::MaxUvSets; ++set)
        if (!optional(attribute(("TEXCOORD_" + std::to_string(set)).c_str()), uv[static_cast<size_t>(set)], 0.f))
            return false;
    // The bone weight loop below indexes weights by the joints' count, so one without the other
    // cannot be used.
    if (joints.empty() != weights.empty()) {
        why = "joints and weights come in pairs";
        return false;
    }
    // Indices become int32 bone slots; anything else has no slot (and no defined conversion).
    for (const glm::vec4& j : joints)
        for (int k = 0; k < 4; ++k)
            if (!(j[k] >= 0.f && j[k] < 2147483648.f)) {
                why = "a joint index is negative or past any bone";
                return false;
            }

    // The last step that can fail. It comes before the first change to the mesh, which keeps a
    // refused primitive from leaving half its vertices behind.
    std::vector<uint32_t> indices;
    if (!readTriangles(m, prim, n, indices, why)) return false;

    // Primitives that lack what others have are padded, so every list stays as long as the
    // vertices.
    const size_t base = mesh.positions.size();
    // Take 4 vertices without normals, then 3 with them: dst is first padded from 0 to 4, then the
    // 3 are appended, giving 7. The other way round, dst has 4 and src none, so it is padded to 7.
    // A list that no primitive has used yet stays empty.
    const auto merge = [&](auto& dst, const auto& src, auto pad) {
        if (src.empty() && dst.empty()) return;
        if (dst.size() < base) dst.resize(base, pad);
        if (src.empty()) dst.resize(base + n, pad);
        else dst.insert(dst.end(), src.begin(), src.end());
    };
    const auto padTail = [&](auto& dst, auto pad) {
        if (!dst.empty() && dst.size() < base + n) dst.resize(base + n, pad);
    };
    mesh.positions.insert(mesh.positions.end(), positions.begin(), positions.end());
    merge(mesh.normals, normals, glm::vec3(0, 1, 0));
    merge(mesh.tangents, tangents, glm::vec4(1, 0, 0, 1));
    merge(mesh.colors, colors, glm::vec4(1.f));
    for (size_t set = 0; set < uv.size(); ++set) merge(mesh.uv[set], uv[set], glm::vec2(0.f));
    std::vector<BoneWeight> boneWeights(joints.size());
    for (size_t i = 0; i < joints.size(); ++i)
        for (int k = 0; k < 4; ++k) {
            boneWeights[i].boneIndex[static_cast<size_t>(k)] = static_cast<int32_t>(joints[i][k]);
            boneWeights[i].weight[static_cast<size_t>(k)] = weights[i][k];
        }
    merge(mesh.boneWeights, boneWeights, BoneWeight::single(0));
    padTail(mesh.normals, glm::vec3(0, 1, 0));
    padTail(mesh.tangents, glm::vec4(1, 0, 0, 1));
    padTail(mesh.colors, glm::vec4(1.f));
    for (auto& set : mesh.uv) padTail(set, glm::vec2(0.f));
    padTail(mesh.boneWeights, BoneWeight::single(0));

    SubMesh sub;
    sub.indices.reserve(indices.size());
    for (uint32_t i : indices) sub.indices.push_back(static_cast<uint32_t>(base) + i);
    mesh.subMeshes.push_back(std::move(sub));
    shared.emplace_back(prim.attributes, base);
    return true;
}

// All nodes exist before any link is made, so children can come later in the file than their
// parents. Links are checked in stages: valid child indices, then one parent each, then no cycles,
// and roots last, which need the finished parent fields. On failure out is half built and convert
// discards it.
bool buildTree(const tinygltf::Model& m, GltfModel& out, std::string& why) {
    out.nodes.resize(m.nodes.size());
    for (size_t i = 0; i < m.nodes.size(); ++i) {
        const tinygltf::Node& src = m.nodes[i];
        GltfNode& node = out.nodes[i];
        node.name = src.name;
        node.local = nodePlacement(src);
        node.mesh = src.mesh >= 0 && static_cast<size_t>(src.mesh) < m.meshes.size() ? src.mesh : -1;
        node.skin = src.skin >= 0 && static_cast<size_t>(src.skin) < m.skins.size() ? src.skin : -1;
        for (int child : src.children) {
            if (child < 0 || static_cast<size_t>(child) >= m.nodes.size() || static_cast<size_t>(child) == i) {
                why = "node " + std::to_string(i) + " names a child that does not exist";
                return false;
            }
            node.children.push_back(child);
        }
    }
    for (size_t i = 0; i < out.nodes.size(); ++i)
        for (int child : out.nodes[i].children) {
            GltfNode& c = out.nodes[static_cast<size_t>(child)];
            if (c.parent >= 0) {
                why = "node " + std::to_string(child) + " has two parents";
                return false;
            }
            c.parent = static_cast<int>(i);
        }
    for (size_t i = 0; i < out.nodes.size(); ++i) {  // a cycle never reaches a root
        // Walking up visits each node at most once unless there is a loop. With two nodes naming
        // each other as child, the third step exceeds 2 and the model is refused.
        size_t steps = 0;
        for (int n = static_cast<int>(i); n >= 0; n = out.nodes[static_cast<size_t>(n)].parent)
            if (++steps > out.nodes.size()) {
                why = "the node hierarchy has a cycle";
                return false;
            }
    }
    // Without a default scene the first is used. Listed nodes that have a parent are left out,
    // since they are reached through it. A file without a usable scene takes all parentless nodes
    // as roots.
    const int scene = m.defaultScene >= 0 ? m.defaultScene : 0;
    if (static_cast<size_t>(scene) < m.scenes.size()) {
        for (int n : m.scenes[static_cast<size_t>(scene)].nodes)
            if (n >= 0 && static_cast<size_t>(n) < out.nodes.size() && out.nodes[static_cast<size_t>(n)].parent < 0)
                out.roots.push_back(n);
    } else {
        for (size_t i = 0; i < out.nodes.size(); ++i)
            if (out.nodes[i].parent < 0) out.roots.push_back(static_cast<int>(i));
    }
    return true;
}

void convertAnimations(const tinygltf::Model& m, GltfModel& out, const std::string& file) {
    for (const tinygltf::Animation& a : m.animations) {
        // The clip is added even if all its channels are skipped, so clips keep the file's order
        // and count.
        auto clip = std::make_shared<AnimationClip>(a.name);
        for (const tinygltf::AnimationChannel& ch : a.channels) {
            const auto skip = [&](const std::string& why) {
                Log::warning("[GltfLoader] " + file + ": a channel of clip '" + a.name + "' was skipped: " + why + ".");
            };
            if (ch.target_path == "weights") continue;  // morph weights: nothing here uses them
            AnimationChannel channel;
            if (ch.target_path == "translation") channel.path = AnimationPath::Translation;
            else if (ch.target_path == "rotation") channel.path = AnimationPath::Rotation;
            else if (ch.target_path == "scale") channel.path = AnimationPath::Scale;
            else {
                skip("unknown target '" + ch.target_path + "'");
                continue;
            }
            if (ch.target_node < 0 || static_cast<size_t>(ch.target_node) >= m.nodes.size() || ch.sampler < 0 ||
                static_cast<size_t>(ch.sampler) >= a.samplers.size()) {
                skip("it names a missing node or sampler");
                continue;
            }
            channel.jointName = m.nodes[static_cast<size_t>(ch.target_node)].name;
            const tinygltf::AnimationSampler& s = a.samplers[static_cast<size_t>(ch.sampler)];
            if (s.interpolation == "STEP") channel.interpolation = AnimationInterpolation::Step;
            else if (s.interpolation == "CUBICSPLINE") channel.interpolation = AnimationInterpolation::CubicSpline;
            else channel.interpolation = AnimationInterpolation::Linear;
            std::string why;
            std::vector<glm::vec4> values;
            // Translations and scales have three components, so their fourth stays 0. Cubic spline
            // output is passed on as stored, with its tangents among the values.
            if (!readScalars(m, s.input, channel.times, why) || !readFloats<4>(m, s.output, values, why)) {
                skip(why);
                continue;
            }
            channel.values = std::move(values);
            clip->addChannel(std::move(channel));  // logs its own refusal
        }
        out.clips.push_back(std::move(clip));
    }
}

// Materials come before meshes, whose primitives check their material index against the finished
// list. Each list keeps the file's order, so indices from the file remain valid; extra meshes are
// only appended.
std::optional<GltfModel> convert(const tinygltf::Model& m, const std::string& file) {
    GltfModel out;
    std::string why;
    if (!buildTree(m, out, why)) {
        Log::error("[GltfLoader] " + file + " refused: " + why + ".");
        return std::nullopt;
    }
    for (const tinygltf::Material& mat : m.materials) out.materials.push_back(convertMaterial(m, mat));
    for (const tinygltf::Image& img : m.images) {
        GltfImage image{img.name, img.uri, img.mimeType, {}};
        if (img.as_is) image.encoded.assign(img.image.begin(), img.image.end());
        out.images.push_back(std::move(image));
    }
    for (const tinygltf::Mesh& src : m.meshes) {
        GltfMesh mesh{src.name, std::make_shared<Mesh>(src.name), {}};
        SharedVertices shared;
        for (const tinygltf::Primitive& prim : src.primitives) {
            if (!appendPrimitive(m, prim, *mesh.mesh, shared, why)) {
                Log::warning("[GltfLoader] " + file + ": a primitive of mesh '" + src.name + "' was skipped: " + why +
                             ".");
                continue;
            }
            // One entry is added per accepted primitive, so materials and submeshes stay parallel;
            // -1 stands for no known material.
            const bool known = prim.material >= 0 && static_cast<size_t>(prim.material) < out.materials.size();
            mesh.materials.push_back(known ? prim.material : -1);
        }
        // Up to 65535 vertices the highest index is 65534 and fits 16 bits; from 65536 on the
        // wider format is set.
        if (mesh.mesh->positions.size() > 65535) mesh.mesh->indexFormat = IndexFormat::UInt32;
        mesh.mesh->recalculateBounds();
        out.meshes.push_back(std::move(mesh));
    }
    for (const tinygltf::Skin& src : m.skins) {
        GltfSkin skin{src.name, {}, {}, src.skeleton};
        // A bad joint keeps its place as -1, because the vertices' bone indices count positions in
        // this list and would shift if it were dropped.
        for (int joint : src.joints)
            skin.joints.push_back(joint >= 0 && static_cast<size_t>(joint) < m.nodes.size() ? joint : -1);
        if (src.inverseBindMatrices >= 0 && !readMatrices(m, src.inverseBindMatrices, skin.inverseBindMatrices, why)) {
            Log::warning("[GltfLoader] " + file + ": skin '" + src.name + "' has unreadable bind matrices: " + why + ".");
            skin.inverseBindMatrices.clear();
        }
        // One matrix per joint whatever the file held: missing or unreadable ones become identity,
        // surplus ones are cut.
        skin.inverseBindMatrices.resize(skin.joints.size(), glm::mat4(1.f));
        out.skins.push_back(std::move(skin));
    }
    // A skinned node's mesh carries that skin's bind poses; a mesh shared by two skins is copied.
    for (GltfNode& node : out.nodes) {
        if (node.mesh < 0 || node.skin < 0) continue;
        const auto& binds = out.skins[static_cast<size_t>(node.skin)].inverseBindMatrices;
        GltfMesh& used = out.meshes[static_cast<size_t>(node.mesh)];
        if (used.mesh->bindPoses.empty()) {
            used.mesh->bindPoses = binds;
        } else if (used.mesh->bindPoses != binds) {
            // used refers into out.meshes, which push_back may move, so the copy is complete
            // before it is added and used is not touched afterwards. The copy goes at the end,
            // leaving other nodes' mesh indices as they were.
            GltfMesh copy{used.name, std::make_shared<Mesh>(*used.mesh), used.materials};
            copy.mesh->bindPoses = binds;
            out.meshes.push_back(std::move(copy));
            node.mesh = static_cast<int>(out.meshes.size() - 1);
        }
    }
    convertAnimations(m, out, file);
    return out;
}

}  // namespace

std::optional<GltfModel> GltfLoader::loadFile(const fs::path& path) {
    const std::string file = path.string();
    auto read = io::readFileAtMost(path, MaxFileBytes);
    switch (read.status) {
        case io::BoundedRead::Status::Read:
            break;
        case io::BoundedRead::Status::Missing:
            Log::error("[GltfLoader] No model at " + file + ".");
            return std::nullopt;
        case io::BoundedRead::Status::TooLarge:
            Log::error("[GltfLoader] " + file + " refused: it is larger than any model.");
            return std::nullopt;
        case io::BoundedRead::Status::Unreadable:
            Log::error("[GltfLoader] Cannot read " + file + ".");
            return std::nullopt;
    }
    const std::vector<unsigned char> bytes(read.bytes.begin(), read.bytes.end());
    const Format format = path.extension() == ".glb" ? Format::Binary : Format::Text;
    return loadBytes(bytes, format, fs::absolute(path).parent_path(), file);
}

std::optional<GltfModel> GltfLoader::loadBytes(const std::vector<unsigned char>& bytes, Format format,
                                               const fs::path& folder, const std::string& file) {
    // Repeated here for callers that bring their own bytes. It also ensures that the length fits
    // the unsigned int tinygltf takes.
    if (bytes.size() > MaxFileBytes) {
        Log::error("[GltfLoader] " + file + " refused: it is larger than any model.");
        return std::nullopt;
    }
    const auto [json, jsonSize] =
        format == Format::Binary ? glbJson(bytes) : std::pair{bytes.data(), bytes.size()};
    if (jsonDepth(json, jsonSize) > MaxJsonDepth) {
        Log::error("[GltfLoader] " + file + " refused: its JSON nests deeper than " + std::to_string(MaxJsonDepth) +
                   " levels.");
        return std::nullopt;
    }
    std::error_code ec;
    // Declared before the loader, which keeps a pointer to it for the callbacks, so it outlives
    // the loader.
    FolderGuard guard{fs::weakly_canonical(fs::absolute(folder), ec)};
    tinygltf::TinyGLTF loader;
    loader.SetImageLoader(&keepEncoded, nullptr);
    loader.SetFsCallbacks(tinygltf::FsCallbacks{&guardedExists, &tinygltf::ExpandFilePath, &guardedRead, &refuseWrite,
                                                &guard});
    tinygltf::Model model;
    std::string err, warn;
    const auto length = static_cast<unsigned int>(bytes.size());
    const bool ok = format == Format::Binary
                        ? loader.LoadBinaryFromMemory(&model, &err, &warn, bytes.data(), length, guard.folder.string())
                        : loader.LoadASCIIFromString(&model, &err, &warn, reinterpret_cast<const char*>(bytes.data()),
                                                     length, guard.folder.string());
    if (!warn.empty()) Log::warning("[GltfLoader] " + file + ": " + warn);
    if (!ok) {
        Log::error("[GltfLoader] Cannot read " + file + ": " + (err.empty() ? std::string("unknown error") : err));
        return std::nullopt;
    }
    // The file size does not bound this: an accessor without a buffer view can claim millions of
    // elements in a few bytes, and many accessors can share one buffer. Counting first refuses the
    // model before convert allocates anything.
    if (elementsToRead(model) > MaxTotalElements) {
        Log::error("[GltfLoader] " + file + " refused: its accessors hold more than " +
                   std::to_string(MaxTotalElements) + " elements together.");
        return std::nullopt;
    }
    return convert(model, file);
}

std::optional<GltfModel> GltfLoader::loadResource(std::string_view resourcePath) {
    // Both model formats are offered to the lookup; the extension of the path it gives then
    // decides the format in loadFile.
    const auto path = Resources::resolve(resourcePath, {".gltf", ".glb"});
    if (!path) {
        Log::error("[GltfLoader] No model resource " + std::string(resourcePath) + ".");
        return std::nullopt;
    }
    return loadFile(*path);
}

}  // namespace engine
