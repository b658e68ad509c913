// Gl3DBackend's meshes and textures: uploaded on first use and again when they change, kept
// while their owner lives.
#include "engine/render3d/Gl3DBackend.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>
#include <glm/gtc/type_ptr.hpp>

#include "engine/log/Log.h"
#include "engine/render3d/GlSurfaceObjects.h"
#include "engine/render3d/TextureLibrary.h"

namespace engine {

using gl3d::kNoName;

namespace {

// Copies meshes and textures into GL objects and returns the cached object while its revision or
// version still matches. upload packs the vertex streams into up to three interleaved buffers,
// records their layout in one vertex array, and joins the submeshes' indices in one element buffer
// whose ranges the draws use. Attribute locations 0 to 7 have to match the inputs of the mesh
// vertex shaders. Meshes are looked up by address, so a weak owner pointer tells a living mesh
// from a new one at a reused address.
struct BaseVertex {
    float position[3];
    float normal[3];
    float color[4];
    float uv0[2];
};
// Kept apart from BaseVertex so that a mesh with neither a second uv set nor tangents needs no
// memory for them.
struct ExtraVertex {
    float uv1[2];
    float tangent[4];
};
// Joints stay 16-bit integers, because the shader uses them as array indices; each of the four has
// its weight at the same position.
struct SkinVertex {
    uint16_t joints[4];
    float weights[4];
};

}  // namespace

// Returns null for a null mesh and for one that fails validation. An edit to a mesh reaches the
// GPU only if its `revision` changes as well.
Gl3DBackend::GpuMesh* Gl3DBackend::gpuMesh(const std::shared_ptr<Mesh>& mesh, Renderer3D::Stats& stats) {
    if (!mesh) return nullptr;
    GpuMesh& gpu = _meshes[mesh.get()];
    const auto owner = gpu.owner.lock();
    if (owner != mesh) {  // new, or a mesh that died and left its address to this one
        gpu.owner = mesh;
        // Forces an upload even if the new mesh happens to have the old one's revision. The GL
        // names stay in the entry and are refilled.
        gpu.uploaded = false;
    }
    if (gpu.uploaded && gpu.revision == mesh->revision) return gpu.valid ? &gpu : nullptr;
    // Recorded before the upload, so a failure is remembered too: an invalid mesh is checked and
    // logged once per revision, not at each draw.
    gpu.revision = mesh->revision;
    gpu.uploaded = true;
    gpu.valid = upload(gpu, *mesh);
    if (gpu.valid) ++stats.meshUploads;
    return gpu.valid ? &gpu : nullptr;
}

bool Gl3DBackend::upload(GpuMesh& gpu, const Mesh& mesh) {
    std::string why;
    if (!mesh.validate(&why)) {
        Log::error("[Renderer3D] Mesh '" + mesh.name + "' cannot be drawn: " + why + ".");
        return false;
    }
    const size_t n = mesh.positions.size();
    std::vector<BaseVertex> base(n);
    // The box starts at the first vertex instead of zero; otherwise a mesh spanning x from 5 to 7
    // would get a box stretched back to the origin. outsideView relies on these bounds, which are
    // in the mesh's own space.
    gpu.lowest = n ? mesh.positions[0] : glm::vec3(0.f);
    gpu.highest = gpu.lowest;
    for (const glm::vec3& p : mesh.positions) {
        gpu.lowest = glm::min(gpu.lowest, p);
        gpu.highest = glm::max(gpu.highest, p);
    }
    for (size_t i = 0; i < n; ++i) {
        BaseVertex& v = base[i];
        std::memcpy(v.position, glm::value_ptr(mesh.positions[i]), sizeof v.position);
        // Vertices that a stream does not cover get a default: an upward normal, white, and uv (0,
        // 0). The shader can thus read all four base attributes for any mesh.
        const glm::vec3 normal = i < mesh.normals.size() ? mesh.normals[i] : glm::vec3(0.f, 1.f, 0.f);
        const glm::vec4 color = i < mesh.colors.size() ? mesh.colors[i] : glm::vec4(1.f);
        const glm::vec2 uv = i < mesh.uv[0].size() ? mesh.uv[0][i] : glm::vec2(0.f);
        std::memcpy(v.normal, glm::value_ptr(normal), sizeof v.normal);
        std::memcpy(v.color, glm::value_ptr(color), sizeof v.color);
        std::memcpy(v.uv0, glm::value_ptr(uv), sizeof v.uv0);
    }
    // Names are made once per entry; later uploads replace the storage behind them, so the vertex
    // array stays usable.
    if (!gpu.vao) {
        glGenVertexArrays(1, &gpu.vao);
        glGenBuffers(1, &gpu.vbo);
        glGenBuffers(1, &gpu.ebo);
    }
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(base.size() * sizeof(BaseVertex)), base.data(),
                 GL_STATIC_DRAW);
    // glVertexAttribPointer captures whichever buffer is bound to GL_ARRAY_BUFFER at the call, so
    // each buffer must be bound before its attributes are described.
    const auto attribute = [](GLuint index, GLint size, size_t stride, size_t offset) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                              reinterpret_cast<void*>(offset));
    };
    // The stride is 48 bytes, with the position at 0, the normal at 12, the colour at 24 and the
    // uv at 40.
    attribute(0, 3, sizeof(BaseVertex), offsetof(BaseVertex, position));
    attribute(1, 3, sizeof(BaseVertex), offsetof(BaseVertex, normal));
    attribute(2, 4, sizeof(BaseVertex), offsetof(BaseVertex, color));
    attribute(3, 2, sizeof(BaseVertex), offsetof(BaseVertex, uv0));

    // Either stream brings in the whole buffer, with the absent one filled with defaults.
    if (!mesh.uv[1].empty() || !mesh.tangents.empty()) {
        std::vector<ExtraVertex> extra(n);
        for (size_t i = 0; i < n; ++i) {
            const glm::vec2 uv = i < mesh.uv[1].size() ? mesh.uv[1][i] : glm::vec2(0.f);
            const glm::vec4 tangent = i < mesh.tangents.size() ? mesh.tangents[i] : glm::vec4(1.f, 0.f, 0.f, 1.f);
            std::memcpy(extra[i].uv1, glm::value_ptr(uv), sizeof extra[i].uv1);
            std::memcpy(extra[i].tangent, glm::value_ptr(tangent), sizeof extra[i].tangent);
        }
        if (!gpu.extraVbo) glGenBuffers(1, &gpu.extraVbo);
        glBindBuffer(GL_ARRAY_BUFFER, gpu.extraVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(extra.size() * sizeof(ExtraVertex)), extra.data(),
                     GL_STATIC_DRAW);
        attribute(4, 2, sizeof(ExtraVertex), offsetof(ExtraVertex, uv1));
        attribute(5, 4, sizeof(ExtraVertex), offsetof(ExtraVertex, tangent));
    } else {
        // An earlier revision may have enabled these on the same vertex array. Left on, they would
        // read the old buffer, which can be too short for the new mesh.
        glDisableVertexAttribArray(4);
        glDisableVertexAttribArray(5);
    }

    gpu.hasSkin = !mesh.boneWeights.empty();
    if (gpu.hasSkin) {
        std::vector<SkinVertex> skin(n);
        for (size_t i = 0; i < n; ++i)
            for (size_t k = 0; k < 4; ++k) {
                const int32_t bone = mesh.boneWeights[i].boneIndex[k];
                // Clamped because a bare cast would wrap: -1 becomes 0 instead of 65535, and 70000
                // becomes 65535 instead of 4464.
                skin[i].joints[k] = static_cast<uint16_t>(std::clamp<int32_t>(bone, 0, 65535));
                skin[i].weights[k] = mesh.boneWeights[i].weight[k];
            }
        if (!gpu.skinVbo) glGenBuffers(1, &gpu.skinVbo);
        glBindBuffer(GL_ARRAY_BUFFER, gpu.skinVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(skin.size() * sizeof(SkinVertex)), skin.data(),
                     GL_STATIC_DRAW);
        glEnableVertexAttribArray(6);
        glVertexAttribIPointer(6, 4, GL_UNSIGNED_SHORT, sizeof(SkinVertex),
                               reinterpret_cast<void*>(offsetof(SkinVertex, joints)));
        attribute(7, 4, sizeof(SkinVertex), offsetof(SkinVertex, weights));
    } else {
        glDisableVertexAttribArray(6);
        glDisableVertexAttribArray(7);
    }

    gpu.ranges.clear();
    const bool wide = mesh.indexFormat == IndexFormat::UInt32;
    gpu.indexType = wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
    std::vector<uint32_t> wideIndices;
    std::vector<uint16_t> narrowIndices;
    for (const SubMesh& sub : mesh.subMeshes) {
        const size_t first = wide ? wideIndices.size() : narrowIndices.size();
        // Byte offset and index count: 16-bit submeshes of 6 and 12 indices give (0, 6) and (12,
        // 12). An empty submesh still gets an entry, so positions here match submesh numbers.
        gpu.ranges.emplace_back(first * (wide ? 4 : 2), sub.indices.size());
        for (uint32_t index : sub.indices) {
            if (wide) wideIndices.push_back(index);
            else narrowIndices.push_back(static_cast<uint16_t>(index));  // validate() checked the range
        }
    }
    // This binding is stored in the vertex array, so it must happen while that is still bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ebo);
    if (wide)
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(wideIndices.size() * 4), wideIndices.data(),
                     GL_STATIC_DRAW);
    else
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(narrowIndices.size() * 2), narrowIndices.data(),
                     GL_STATIC_DRAW);
    // Unbound so that a later element buffer binding cannot change this mesh's vertex array.
    glBindVertexArray(0);
    return true;
}

// `texture` must not be null. An upload leaves the texture bound to whichever unit is active, so
// the caller has to select the unit first.
uint32_t Gl3DBackend::textureName(const std::shared_ptr<Texture>& texture, Renderer3D::Stats& stats) {
    GpuTexture& gpu = _textures[texture->id()];
    if (gpu.name && gpu.version == texture->version()) return gpu.name;
    const Image& image = texture->image();
    if (texture->gpuOnly() || image.empty()) {
        logOnce("texture:" + texture->name(),
                "[Renderer3D] Texture '" + texture->name() + "' has no pixels a material can use; drawing white.");
        // White stands in for a texture without pixels. If white itself has none, the call returns
        // kNoName instead of calling itself forever.
        return texture == Texture::white() ? kNoName : textureName(Texture::white(), stats);
    }
    const GLint filter = texture->filter() == TextureFilter::Nearest ? GL_NEAREST : GL_LINEAR;
    if (!gpu.name) glGenTextures(1, &gpu.name);
    glBindTexture(GL_TEXTURE_2D, gpu.name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width(), image.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, image.data());
    const auto wrap = [](GltfSampler::Wrap mode) -> GLint {
        switch (mode) {
            case GltfSampler::Wrap::Clamp: return GL_CLAMP_TO_EDGE;
            case GltfSampler::Wrap::Mirror: return GL_MIRRORED_REPEAT;
            default: return GL_REPEAT;
        }
    };
    if (const auto sampler = TextureLibrary::sampler(texture->id())) {
        GLint minify = sampler->minNearest ? GL_NEAREST : GL_LINEAR;
        if (sampler->mipmaps) {
            // Built from level 0, so this has to come after glTexImage2D and runs again with each
            // upload.
            glGenerateMipmap(GL_TEXTURE_2D);
            // minNearest decides the filtering within a level; both choices blend between two
            // levels.
            minify = sampler->minNearest ? GL_NEAREST_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_LINEAR;
        }
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minify);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, sampler->magNearest ? GL_NEAREST : GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap(sampler->wrapS));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap(sampler->wrapT));
    } else {
        // GL's default minifying filter expects mipmaps, and a texture without them would be
        // incomplete, so a filter is set here as well.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    }
    gpu.owner = texture;
    // Stored only after a real upload, so a texture that had no pixels is tried again at the next
    // request.
    gpu.version = texture->version();
    ++stats.textureUploads;
    return gpu.name;
}

}  // namespace engine
