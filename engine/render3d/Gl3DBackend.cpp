#include "engine/render3d/Gl3DBackend.h"

#include "engine/render/GlProgram.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/log/Log.h"
#include "engine/render3d/Camera.h"
#include "engine/render3d/SkinnedMeshRenderer.h"
#include "engine/render3d/TextureLibrary.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {

constexpr int kMaxBonesWanted = 128;
constexpr GLuint kNoName = 0;

struct BaseVertex {
    float position[3];
    float normal[3];
    float color[4];
    float uv0[2];
};
struct ExtraVertex {
    float uv1[2];
    float tangent[4];
};
struct SkinVertex {
    uint16_t joints[4];
    float weights[4];
};

std::string withoutVersionLine(const char* prelude) {
    const char* newline = std::strchr(prelude, '\n');
    return newline ? std::string(newline + 1) : std::string(prelude);
}

GLuint makeTexture(GLenum internalFormat, GLenum format, GLenum type, int width, int height, const void* pixels,
                   GLint filter) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internalFormat), width, height, 0, format, type, pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return name;
}

GLuint makeFramebuffer(GLuint colour, GLuint depthTexture, GLuint depthRenderbuffer) {
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
    if (depthTexture) glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depthTexture, 0);
    if (depthRenderbuffer)
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthRenderbuffer);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (!complete) {
        glDeleteFramebuffers(1, &fbo);
        return 0;
    }
    return fbo;
}

void blitColour(GLuint from, GLuint to, int width, int height, bool flip) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
    glBlitFramebuffer(0, 0, width, height, 0, flip ? height : 0, width, flip ? 0 : height, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
}

// What "Hidden/ViewNormals" writes, from the same interpolated normal, so a shader that keeps
// the standard vertex stage can fill the normals texture during its own draw.
const char* const kViewNormalsOutput = R"(
#undef main
void main() {
    surfaceMain();
    fragViewNormal = vec4(normalize(mat3(uView) * surfaceNormal()) * 0.5 + 0.5, 1.0);
}
)";

// A draw of this shader leaves the same normal where the separate normals pass would: the same
// vertex stage, every fragment kept, and the pass's own culling, depth and (no) blending.
bool drawsLikeTheNormalsPass(const ShaderSource& source) {
    return source.kind == ShaderKind::Mesh && source.vertex.empty() &&
           source.fragment.find("discard") == std::string::npos && source.blend == BlendMode::Opaque &&
           source.cull == CullMode::Back && source.depthTest && source.depthWrite;
}

bool isSurfaceSampler(const std::string& name) {
    return name == "_CameraColorTexture" || name == "_CameraDepthTexture" || name == "_CameraNormalsTexture" ||
           name == "_MaskTexture";
}

}  // namespace

// ---- the context a post pass draws through ------------------------------------------------

class Gl3DBackend::PassContext final : public PostPassContext {
public:
    PassContext(Gl3DBackend& backend, View& view, Renderer3D::Stats& stats)
        : _backend(backend), _view(view), _stats(stats) {}
    const Camera& camera() const override { return *_view.camera; }
    int width() const override { return _view.surface->width; }
    int height() const override { return _view.surface->height; }
    void drawMask(const std::function<bool(const Renderer&)>& select, const Material* material,
                  bool depthTested) override {
        _backend.drawMask(select, material, depthTested, _view, _stats);
    }
    void drawFullScreen(const Material& material) override { _backend.drawFullScreen(material, _view, _stats); }

private:
    Gl3DBackend& _backend;
    View& _view;
    Renderer3D::Stats& _stats;
};

// ---- set-up --------------------------------------------------------------------------------

Gl3DBackend::Gl3DBackend(GlRenderer& renderer) : _renderer(renderer) {}

std::unique_ptr<Gl3DBackend> Gl3DBackend::create(GlRenderer& renderer) {
    std::unique_ptr<Gl3DBackend> backend(new Gl3DBackend(renderer));
    if (!backend->initialise()) return nullptr;
    return backend;
}

bool Gl3DBackend::initialise() {
    if (glGetString(GL_VERSION) == nullptr || epoxy_gl_version() < 33) {
        Log::error("[Renderer3D] No OpenGL 3.3 context is current.");
        return false;
    }
    GLint components = 0;
    glGetIntegerv(GL_MAX_VERTEX_UNIFORM_COMPONENTS, &components);
    // Room for the other vertex uniforms (matrices, counts) besides the bone array.
    _maxBones = std::clamp((components - 64) / 16, 0, kMaxBonesWanted);
    glGenVertexArrays(1, &_emptyVao);
    const uint8_t clear[4] = {0, 0, 0, 0};
    _clearTexture = makeTexture(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 1, 1, clear, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    return glGetError() == GL_NO_ERROR;
}

Gl3DBackend::~Gl3DBackend() {
    for (auto& [key, program] : _programs)
        if (program.id) glDeleteProgram(program.id);
    for (auto& [key, mesh] : _meshes) {
        glDeleteVertexArrays(1, &mesh.vao);
        GLuint buffers[] = {mesh.vbo, mesh.extraVbo, mesh.skinVbo, mesh.ebo};
        glDeleteBuffers(4, buffers);
    }
    for (auto& [key, texture] : _textures) glDeleteTextures(1, &texture.name);
    for (auto& [key, surface] : _targetSurfaces) destroySurface(surface);
    destroySurface(_frameSurface);
    glDeleteTextures(1, &_clearTexture);
    glDeleteVertexArrays(1, &_emptyVao);
}

void Gl3DBackend::logOnce(const std::string& key, const std::string& text, bool error) {
    if (!_logged.insert(key).second) return;
    if (error) Log::error(text);
    else Log::warning(text);
}

// ---- programs ------------------------------------------------------------------------------

Gl3DBackend::Program* Gl3DBackend::program(const std::string& name, uint64_t version, const ShaderSource& source,
                                           bool skinned) {
    Program& p = _programs[name + (skinned ? "|skinned" : "|rigid")];
    if (p.version == version) return p.ok ? &p : nullptr;
    if (p.id) glDeleteProgram(p.id);
    p = Program{};
    p.version = version;
    p.ok = link(p, source, skinned, name);
    return p.ok ? &p : nullptr;
}

bool Gl3DBackend::link(Program& p, const ShaderSource& source, bool skinned, const std::string& name) {
    std::string vertex, fragment;
    if (source.kind == ShaderKind::FullScreen) {
        vertex = ShaderLibrary::fullScreenVertexSource();
        fragment = std::string(ShaderLibrary::fullScreenFragmentPrelude()) + source.fragment;
    } else {
        vertex = "#version 330 core\n";
        if (skinned) vertex += "#define SKINNED 1\n#define MAX_BONES " + std::to_string(std::max(_maxBones, 1)) + "\n";
        vertex += withoutVersionLine(ShaderLibrary::meshVertexPrelude());
        vertex += source.vertex.empty() ? std::string(ShaderLibrary::standardVertexBody()) : source.vertex;
        fragment = std::string(ShaderLibrary::meshFragmentPrelude());
        if (drawsLikeTheNormalsPass(source))
            fragment += "layout(location = 1) out vec4 fragViewNormal;\n#define main surfaceMain\n" + source.fragment +
                        kViewNormalsOutput;
        else
            fragment += source.fragment;
    }
    const GlProgramBuild built = buildGlProgram(vertex, fragment);
    if (built.program == 0) {
        Log::error("[Renderer3D] Shader '" + name + "' does not " + (built.compiled ? "link: " : "compile: ") + built.log);
        return false;
    }
    p.id = built.program;
    p.kind = source.kind;
    p.renderQueue = source.renderQueue;
    p.blend = source.blend;
    p.cull = source.cull;
    p.depthWrite = source.depthWrite;
    p.depthTest = source.depthTest;
    const auto at = [&](const char* uniform) { return glGetUniformLocation(p.id, uniform); };
    p.model = at("uModel");
    p.normalMatrix = at("uNormalMatrix");
    p.view = at("uView");
    p.projection = at("uProjection");
    p.inverseProjection = at("uInverseProjection");
    p.bones = at("uBones");
    p.boneCount = at("uBoneCount");
    p.lightDirection = at("uLightDirection");
    p.lightColor = at("uLightColor");
    p.ambientColor = at("uAmbientColor");
    p.cameraPosition = at("uCameraPosition");
    p.cameraForward = at("uCameraForward");
    p.orthographic = at("uOrthographic");
    p.screenSize = at("uScreenSize");
    p.cameraParams = at("uCameraParams");

    // The material's side: every other active uniform, with the initial value it declares.
    glUseProgram(p.id);
    GLint count = 0;
    glGetProgramiv(p.id, GL_ACTIVE_UNIFORMS, &count);
    int unit = 0;
    for (GLint i = 0; i < count; ++i) {
        char buffer[256] = {};
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(p.id, static_cast<GLuint>(i), sizeof buffer, &length, &size, &type, buffer);
        std::string uniform(buffer, static_cast<size_t>(length));
        if (uniform.size() > 3 && uniform.compare(uniform.size() - 3, 3, "[0]") == 0)
            uniform.resize(uniform.size() - 3);
        const bool standard =
            uniform.size() > 1 && uniform[0] == 'u' && std::isupper(static_cast<unsigned char>(uniform[1]));
        if (standard || uniform.rfind("gl_", 0) == 0) continue;
        const GLint location = glGetUniformLocation(p.id, uniform.c_str());
        if (location < 0) continue;
        if (type == GL_SAMPLER_2D) {
            glUniform1i(location, unit);
            if (isSurfaceSampler(uniform)) {
                const auto which = uniform == "_CameraColorTexture"   ? Program::SurfaceSampler::Colour
                                   : uniform == "_CameraDepthTexture" ? Program::SurfaceSampler::Depth
                                   : uniform == "_CameraNormalsTexture" ? Program::SurfaceSampler::Normals
                                                                        : Program::SurfaceSampler::Mask;
                p.surfaceSamplers.emplace_back(which, unit);
                if (which == Program::SurfaceSampler::Colour) p.readsColour = true;
            } else {
                p.properties.push_back({uniform, type, location, glm::vec4(0.f), unit});
            }
            ++unit;
            continue;
        }
        Program::Property property{uniform, type, location, glm::vec4(0.f), -1};
        if (type == GL_FLOAT_VEC4 || type == GL_FLOAT_VEC3 || type == GL_FLOAT) {
            float values[4] = {0.f, 0.f, 0.f, 0.f};
            glGetUniformfv(p.id, location, values);
            property.fallback = glm::make_vec4(values);
        } else if (type == GL_INT || type == GL_BOOL) {
            GLint value = 0;
            glGetUniformiv(p.id, location, &value);
            property.fallback.x = static_cast<float>(value);
        } else {
            continue;  // a type materials cannot set
        }
        p.properties.push_back(property);
    }
    glUseProgram(0);
    return true;
}

void Gl3DBackend::setMaterialUniforms(const Program& p, const Material& material, Renderer3D::Stats& stats) {
    for (const Program::Property& u : p.properties) {
        switch (u.type) {
            case GL_FLOAT_VEC4: {
                const glm::vec4 v = material.color(u.name).value_or(u.fallback);
                glUniform4fv(u.location, 1, glm::value_ptr(v));
                break;
            }
            case GL_FLOAT_VEC3: {
                const glm::vec3 v = glm::vec3(material.color(u.name).value_or(u.fallback));
                glUniform3fv(u.location, 1, glm::value_ptr(v));
                break;
            }
            case GL_FLOAT: glUniform1f(u.location, material.floatValue(u.name).value_or(u.fallback.x)); break;
            case GL_INT:
            case GL_BOOL:
                glUniform1i(u.location, static_cast<GLint>(material.floatValue(u.name).value_or(u.fallback.x)));
                break;
            case GL_SAMPLER_2D: {
                const auto name = material.texture(u.name);
                std::shared_ptr<Texture> texture = name ? TextureLibrary::find(*name) : nullptr;
                glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(u.unit));
                glBindTexture(GL_TEXTURE_2D, textureName(texture ? texture : Texture::white(), stats));
                break;
            }
            default: break;
        }
    }
}

// ---- meshes and textures -------------------------------------------------------------------

Gl3DBackend::GpuMesh* Gl3DBackend::gpuMesh(const std::shared_ptr<Mesh>& mesh, Renderer3D::Stats& stats) {
    if (!mesh) return nullptr;
    GpuMesh& gpu = _meshes[mesh.get()];
    const auto owner = gpu.owner.lock();
    if (owner != mesh) {  // new, or a mesh that died and left its address to this one
        gpu.owner = mesh;
        gpu.uploaded = false;
    }
    if (gpu.uploaded && gpu.revision == mesh->revision) return gpu.valid ? &gpu : nullptr;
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
    for (size_t i = 0; i < n; ++i) {
        BaseVertex& v = base[i];
        std::memcpy(v.position, glm::value_ptr(mesh.positions[i]), sizeof v.position);
        const glm::vec3 normal = i < mesh.normals.size() ? mesh.normals[i] : glm::vec3(0.f, 1.f, 0.f);
        const glm::vec4 color = i < mesh.colors.size() ? mesh.colors[i] : glm::vec4(1.f);
        const glm::vec2 uv = i < mesh.uv[0].size() ? mesh.uv[0][i] : glm::vec2(0.f);
        std::memcpy(v.normal, glm::value_ptr(normal), sizeof v.normal);
        std::memcpy(v.color, glm::value_ptr(color), sizeof v.color);
        std::memcpy(v.uv0, glm::value_ptr(uv), sizeof v.uv0);
    }
    if (!gpu.vao) {
        glGenVertexArrays(1, &gpu.vao);
        glGenBuffers(1, &gpu.vbo);
        glGenBuffers(1, &gpu.ebo);
    }
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(base.size() * sizeof(BaseVertex)), base.data(),
                 GL_STATIC_DRAW);
    const auto attribute = [](GLuint index, GLint size, size_t stride, size_t offset) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                              reinterpret_cast<void*>(offset));
    };
    attribute(0, 3, sizeof(BaseVertex), offsetof(BaseVertex, position));
    attribute(1, 3, sizeof(BaseVertex), offsetof(BaseVertex, normal));
    attribute(2, 4, sizeof(BaseVertex), offsetof(BaseVertex, color));
    attribute(3, 2, sizeof(BaseVertex), offsetof(BaseVertex, uv0));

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
        glDisableVertexAttribArray(4);
        glDisableVertexAttribArray(5);
    }

    gpu.hasSkin = !mesh.boneWeights.empty();
    if (gpu.hasSkin) {
        std::vector<SkinVertex> skin(n);
        for (size_t i = 0; i < n; ++i)
            for (size_t k = 0; k < 4; ++k) {
                const int32_t bone = mesh.boneWeights[i].boneIndex[k];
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
        gpu.ranges.emplace_back(first * (wide ? 4 : 2), sub.indices.size());
        for (uint32_t index : sub.indices) {
            if (wide) wideIndices.push_back(index);
            else narrowIndices.push_back(static_cast<uint16_t>(index));  // validate() checked the range
        }
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ebo);
    if (wide)
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(wideIndices.size() * 4), wideIndices.data(),
                     GL_STATIC_DRAW);
    else
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(narrowIndices.size() * 2), narrowIndices.data(),
                     GL_STATIC_DRAW);
    glBindVertexArray(0);
    return true;
}

uint32_t Gl3DBackend::textureName(const std::shared_ptr<Texture>& texture, Renderer3D::Stats& stats) {
    GpuTexture& gpu = _textures[texture->id()];
    if (gpu.name && gpu.version == texture->version()) return gpu.name;
    const Image& image = texture->image();
    if (texture->gpuOnly() || image.empty()) {
        logOnce("texture:" + texture->name(),
                "[Renderer3D] Texture '" + texture->name() + "' has no pixels a material can use; drawing white.");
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
            glGenerateMipmap(GL_TEXTURE_2D);
            minify = sampler->minNearest ? GL_NEAREST_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_LINEAR;
        }
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minify);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, sampler->magNearest ? GL_NEAREST : GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap(sampler->wrapS));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap(sampler->wrapT));
    } else {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    }
    gpu.owner = texture;
    gpu.version = texture->version();
    ++stats.textureUploads;
    return gpu.name;
}

// ---- surfaces ------------------------------------------------------------------------------

Gl3DBackend::Surface* Gl3DBackend::targetSurface(const std::shared_ptr<RenderTarget>& target,
                                                 const GlRenderer::GlSurface& gl) {
    Surface& surface = _targetSurfaces[target->texture()->id()];
    if (surface.mainFbo && surface.colour == gl.colourTexture && surface.width == gl.width &&
        surface.height == gl.height)
        return &surface;
    destroySurface(surface);
    surface.target = target;
    surface.width = gl.width;
    surface.height = gl.height;
    surface.colour = gl.colourTexture;
    surface.ownsColour = false;
    return buildSurface(surface) ? &surface : nullptr;
}

Gl3DBackend::Surface* Gl3DBackend::frameSurface(int width, int height) {
    Surface& surface = _frameSurface;
    if (surface.mainFbo && surface.width == width && surface.height == height) return &surface;
    destroySurface(surface);
    surface.width = width;
    surface.height = height;
    surface.colour = makeTexture(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, width, height, nullptr, GL_LINEAR);
    surface.ownsColour = true;
    return buildSurface(surface) ? &surface : nullptr;
}

bool Gl3DBackend::buildSurface(Surface& surface) {
    surface.depth = makeTexture(GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, surface.width,
                                surface.height, nullptr, GL_NEAREST);
    surface.mainFbo = makeFramebuffer(surface.colour, surface.depth, 0);
    surface.postFbo = makeFramebuffer(surface.colour, 0, 0);
    if (!surface.mainFbo || !surface.postFbo) {
        Log::error("[Renderer3D] A " + std::to_string(surface.width) + "x" + std::to_string(surface.height) +
                   " framebuffer is incomplete.");
        destroySurface(surface);
        return false;
    }
    return true;
}

void Gl3DBackend::ensureNormals(Surface& s) {
    if (s.normalsFbo) return;
    s.normals = makeTexture(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, s.width, s.height, nullptr, GL_NEAREST);
    // The picture's own depth: only what the picture shows is shaded again.
    s.normalsFbo = makeFramebuffer(s.normals, s.depth, 0);
    if (!s.normalsFbo) Log::error("[Renderer3D] The normals framebuffer is incomplete.");
    // The picture and its normals at once; without it the normals take a pass of their own.
    s.mainNormalsFbo = makeFramebuffer(s.colour, s.depth, 0);
    if (s.mainNormalsFbo) {
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1, GL_TEXTURE_2D, s.normals, 0);
        const GLenum both[] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};
        glDrawBuffers(2, both);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            glDeleteFramebuffers(1, &s.mainNormalsFbo);
            s.mainNormalsFbo = 0;
        }
    }
}

void Gl3DBackend::ensureMask(Surface& s) {
    if (s.maskFbo) return;
    s.mask = makeTexture(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, s.width, s.height, nullptr, GL_LINEAR);
    s.maskFbo = makeFramebuffer(s.mask, s.depth, 0);
    if (!s.maskFbo) Log::error("[Renderer3D] The mask framebuffer is incomplete.");
}

void Gl3DBackend::ensureCopy(Surface& s) {
    if (s.copyFbo) return;
    s.copy = makeTexture(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, s.width, s.height, nullptr, GL_LINEAR);
    s.copyFbo = makeFramebuffer(s.copy, 0, 0);
    if (!s.copyFbo) Log::error("[Renderer3D] The colour copy framebuffer is incomplete.");
}

void Gl3DBackend::destroySurface(Surface& s) {
    GLuint fbos[] = {s.mainFbo, s.postFbo, s.normalsFbo, s.mainNormalsFbo, s.maskFbo, s.copyFbo};
    glDeleteFramebuffers(6, fbos);
    GLuint textures[] = {s.depth, s.normals, s.mask, s.copy, s.ownsColour ? s.colour : kNoName};
    glDeleteTextures(5, textures);
    s = Surface{};
}

void Gl3DBackend::dropUnused() {
    for (auto it = _meshes.begin(); it != _meshes.end();) {
        if (!it->second.owner.expired()) {
            ++it;
            continue;
        }
        glDeleteVertexArrays(1, &it->second.vao);
        GLuint buffers[] = {it->second.vbo, it->second.extraVbo, it->second.skinVbo, it->second.ebo};
        glDeleteBuffers(4, buffers);
        it = _meshes.erase(it);
    }
    for (auto it = _textures.begin(); it != _textures.end();) {
        if (!it->second.owner.expired()) {
            ++it;
            continue;
        }
        if (it->second.name != kNoName) glDeleteTextures(1, &it->second.name);
        it = _textures.erase(it);
    }
    for (auto it = _targetSurfaces.begin(); it != _targetSurfaces.end();) {
        if (!it->second.target.expired()) {
            ++it;
            continue;
        }
        // The colour texture went with the target; only what we made is ours to delete.
        destroySurface(it->second);
        it = _targetSurfaces.erase(it);
    }
    for (auto it = _baked.begin(); it != _baked.end();)
        it = _bakedThisRender.count(it->first) ? std::next(it) : _baked.erase(it);
}

// ---- drawing -------------------------------------------------------------------------------

const std::vector<glm::mat4>& Gl3DBackend::skinOf(const SkinnedMeshRenderer& renderer) {
    auto [it, inserted] = _skins.try_emplace(&renderer);
    if (inserted) renderer.skinMatrices(it->second);
    return it->second;
}

std::shared_ptr<Mesh> Gl3DBackend::bakedOf(const SkinnedMeshRenderer& renderer) {
    std::shared_ptr<Mesh>& baked = _baked[&renderer];
    if (!baked) baked = std::make_shared<Mesh>("baked");
    if (_bakedThisRender.insert(&renderer).second) renderer.bakeMesh(*baked);
    return baked;
}

void Gl3DBackend::applyState(const Program& p, bool mirrored, const bool* maskDepthTested) {
    switch (p.blend) {
        case BlendMode::Opaque: glDisable(GL_BLEND); break;
        case BlendMode::Alpha:
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case BlendMode::Additive:
            glEnable(GL_BLEND);
            glBlendFunc(GL_ONE, GL_ONE);
            break;
    }
    if (p.cull == CullMode::Off) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glCullFace(p.cull == CullMode::Back ? GL_BACK : GL_FRONT);
    }
    // Surfaces are stored flipped, which turns counter-clockwise faces clockwise; a mirrored
    // object turns them back.
    glFrontFace(mirrored ? GL_CCW : GL_CW);
    const bool depthTest = maskDepthTested ? *maskDepthTested : p.depthTest;
    if (depthTest) glEnable(GL_DEPTH_TEST);
    else glDisable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(!maskDepthTested && p.depthWrite ? GL_TRUE : GL_FALSE);
}

void Gl3DBackend::drawItem(const DrawItem& item, const Material* override, const View& view, Renderer3D::Stats& stats,
                           const bool* maskDepthTested) {
    const Material& material = override ? *override : *item.material;
    std::string shaderName;
    uint64_t version = 0;
    const ShaderSource& source = ShaderLibrary::resolve(material.shaderName(), &shaderName, &version);
    if (source.kind != ShaderKind::Mesh) {
        logOnce("kind:" + shaderName, "[Renderer3D] Shader '" + shaderName + "' is a full-screen shader; material '" +
                                          material.name() + "' cannot draw a mesh with it.",
                true);
        return;
    }
    std::shared_ptr<Mesh> mesh = item.mesh;
    glm::mat4 model = item.renderer->transform().localToWorld();
    const auto* skinned = item.skinned ? dynamic_cast<const SkinnedMeshRenderer*>(item.renderer) : nullptr;
    bool gpuSkin = skinned != nullptr;
    if (skinned && static_cast<int>(skinned->bones().size()) > _maxBones) {
        mesh = bakedOf(*skinned);  // already in world space
        model = glm::mat4(1.f);
        gpuSkin = false;
        ++stats.cpuSkinned;
    }
    GpuMesh* gpu = gpuMesh(mesh, stats);
    if (!gpu || item.subMesh >= gpu->ranges.size() || gpu->ranges[item.subMesh].second == 0) return;
    gpuSkin = gpuSkin && gpu->hasSkin;
    Program* p = program(shaderName, version, source, gpuSkin);
    if (!p) return;

    glUseProgram(p->id);
    applyState(*p, !gpuSkin && glm::determinant(glm::mat3(model)) < 0.f, maskDepthTested);
    glUniformMatrix4fv(p->model, 1, GL_FALSE, glm::value_ptr(model));
    const glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(model));
    glUniformMatrix3fv(p->normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
    glUniformMatrix4fv(p->view, 1, GL_FALSE, glm::value_ptr(view.view));
    glUniformMatrix4fv(p->projection, 1, GL_FALSE, glm::value_ptr(view.surfaceProjection));
    if (gpuSkin) {
        const auto& skin = skinOf(*skinned);
        const GLsizei count = static_cast<GLsizei>(std::min<size_t>(skin.size(), static_cast<size_t>(_maxBones)));
        if (count > 0) glUniformMatrix4fv(p->bones, count, GL_FALSE, glm::value_ptr(skin.front()));
        glUniform1i(p->boneCount, count);
    }
    glUniform3fv(p->lightDirection, 1, glm::value_ptr(view.lighting.directionToLight));
    glUniform3fv(p->lightColor, 1, glm::value_ptr(view.lighting.lightColor));
    glUniform3fv(p->ambientColor, 1, glm::value_ptr(view.lighting.ambientColor));
    const glm::vec3 cameraPosition = view.camera->transform().position();
    const glm::vec3 cameraForward = view.camera->transform().rotation() * glm::vec3(0.f, 0.f, -1.f);
    glUniform3fv(p->cameraPosition, 1, glm::value_ptr(cameraPosition));
    glUniform3fv(p->cameraForward, 1, glm::value_ptr(cameraForward));
    glUniform1f(p->orthographic, view.camera->projection == CameraProjection::Orthographic ? 1.f : 0.f);
    setMaterialUniforms(*p, material, stats);

    glBindVertexArray(gpu->vao);
    const auto [offset, count] = gpu->ranges[item.subMesh];
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), gpu->indexType, reinterpret_cast<void*>(offset));
    ++stats.drawCalls;
    stats.triangles += count / 3;
}

bool Gl3DBackend::writesNormalsInMainPass(const DrawItem& item) {
    uint64_t version = 0;
    const ShaderSource& source = ShaderLibrary::resolve(item.material->shaderName(), nullptr, &version);
    auto [it, inserted] = _normalsInMainPass.try_emplace(version, false);
    if (inserted) it->second = drawsLikeTheNormalsPass(source);
    return it->second;
}

void Gl3DBackend::drawNormals(const std::vector<DrawItem>& items, View& view, Renderer3D::Stats& stats) {
    Surface& s = *view.surface;
    ensureNormals(s);
    if (!s.normalsFbo) return;
    glBindFramebuffer(GL_FRAMEBUFFER, s.normalsFbo);
    glViewport(0, 0, s.width, s.height);
    glClearColor(0.f, 0.f, 0.f, 0.f);
    glClear(GL_COLOR_BUFFER_BIT);  // the depth is the picture's, kept
    static const Material normals("ViewNormals", "Hidden/ViewNormals");
    for (const DrawItem& item : items)
        if (item.queue <= ShaderLibrary::LastOpaqueQueue) drawItem(item, &normals, view, stats);
    s.normalsDrawn = true;
}

void Gl3DBackend::drawMask(const std::function<bool(const Renderer&)>& select, const Material* material,
                           bool depthTested, View& view, Renderer3D::Stats& stats) {
    Surface& s = *view.surface;
    ensureMask(s);
    if (!s.maskFbo) return;
    glBindFramebuffer(GL_FRAMEBUFFER, s.maskFbo);
    glViewport(0, 0, s.width, s.height);
    if (!s.maskDrawn) {
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(0.f, 0.f, 0.f, 0.f);
        glClear(GL_COLOR_BUFFER_BIT);
        s.maskDrawn = true;
    }
    const Material& mask = material ? *material : *ShaderLibrary::defaultMaskMaterial();
    std::vector<DrawItem> items;
    const std::vector<Renderer*> renderers = Renderer::all();  // `select` may add or remove renderers
    for (const Renderer* renderer : renderers)
        if (renderer->isActiveAndEnabled() && select && select(*renderer)) {
            const size_t before = items.size();
            appendDrawItems(*renderer, view.view, items);
            if (items.size() > before) ++stats.maskDraws;
        }
    for (const DrawItem& item : items) drawItem(item, &mask, view, stats, &depthTested);
}

void Gl3DBackend::drawFullScreen(const Material& material, View& view, Renderer3D::Stats& stats) {
    std::string shaderName;
    uint64_t version = 0;
    const ShaderSource& source = ShaderLibrary::resolve(material.shaderName(), &shaderName, &version);
    if (source.kind != ShaderKind::FullScreen) {
        logOnce("fullscreen:" + shaderName, "[Renderer3D] Shader '" + shaderName +
                                                "' is not a full-screen shader; material '" + material.name() +
                                                "' cannot cover the picture with it.",
                true);
        return;
    }
    Program* p = program(shaderName, version, source, false);
    if (!p) return;
    Surface& s = *view.surface;
    if (p->readsColour) {
        ensureCopy(s);
        if (s.copyFbo) blitColour(s.postFbo, s.copyFbo, s.width, s.height, false);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, s.postFbo);
    glViewport(0, 0, s.width, s.height);
    glUseProgram(p->id);
    applyState(*p, false, nullptr);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    const glm::vec4 screen(s.width, s.height, 1.f / static_cast<float>(s.width), 1.f / static_cast<float>(s.height));
    glUniform4fv(p->screenSize, 1, glm::value_ptr(screen));
    const Camera& camera = *view.camera;
    const glm::vec4 params(camera.nearClip, camera.farClip,
                           camera.projection == CameraProjection::Orthographic ? 1.f : 0.f, 0.f);
    glUniform4fv(p->cameraParams, 1, glm::value_ptr(params));
    glUniformMatrix4fv(p->projection, 1, GL_FALSE, glm::value_ptr(view.projection));
    const glm::mat4 inverse = glm::inverse(view.projection);
    glUniformMatrix4fv(p->inverseProjection, 1, GL_FALSE, glm::value_ptr(inverse));
    setMaterialUniforms(*p, material, stats);
    for (const auto& [which, unit] : p->surfaceSamplers) {
        GLuint name = _clearTexture;
        switch (which) {
            case Program::SurfaceSampler::Colour: name = s.copy ? s.copy : _clearTexture; break;
            case Program::SurfaceSampler::Depth: name = s.depth; break;
            case Program::SurfaceSampler::Normals: name = s.normalsDrawn ? s.normals : _clearTexture; break;
            case Program::SurfaceSampler::Mask: name = s.maskDrawn ? s.mask : _clearTexture; break;
        }
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        glBindTexture(GL_TEXTURE_2D, name);
    }
    glBindVertexArray(_emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
    ++stats.fullScreenDraws;
}

bool Gl3DBackend::render(const Camera& camera, const std::vector<DrawItem>& items, const SceneLighting& lighting,
                         const std::vector<PostPass*>& passes, Renderer3D::Stats& stats) {
    GLint previousFramebuffer = 0;
    GLint previousViewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previousFramebuffer);
    glGetIntegerv(GL_VIEWPORT, previousViewport);

    Surface* surface = nullptr;
    std::optional<GlRenderer::GlSurface> frame;
    const std::string cameraName = camera.gameObject().name();
    if (camera.targetTexture) {
        const auto gl = GlRenderer::surfaceOf(*camera.targetTexture);
        if (!gl) {
            logOnce("target:" + cameraName,
                    "[Renderer3D] Camera '" + cameraName + "' has a render target of another renderer.", true);
            return false;
        }
        surface = targetSurface(camera.targetTexture, *gl);
    } else {
        frame = _renderer.frameSurface();
        if (!frame) {
            Log::warning("[Renderer3D] Camera '" + cameraName +
                         "' has no render target and no frame is being drawn; nothing was rendered.");
            return false;
        }
        // A camera that sees no layer (the world behind a screen that covers it) draws
        // nothing a pass could work on: only its clear shows, made straight into the frame.
        if (camera.cullingMask == 0 && items.empty()) {
            if (camera.clearFlags == CameraClearFlags::SolidColor) {
                glBindFramebuffer(GL_FRAMEBUFFER, frame->framebuffer);
                glViewport(0, 0, frame->width, frame->height);
                glDisable(GL_SCISSOR_TEST);
                glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
                const glm::vec4& c = camera.backgroundColor;
                glClearColor(c.r, c.g, c.b, c.a);
                glClear(GL_COLOR_BUFFER_BIT);
                glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFramebuffer));
                glViewport(previousViewport[0], previousViewport[1], previousViewport[2], previousViewport[3]);
            }
            return true;
        }
        surface = frameSurface(frame->width, frame->height);
        if (surface && camera.clearFlags != CameraClearFlags::SolidColor)
            blitColour(frame->framebuffer, surface->mainFbo, surface->width, surface->height, !frame->topRowFirst);
    }
    if (!surface) return false;
    surface->normalsDrawn = false;

    View view;
    view.camera = &camera;
    view.surface = surface;
    view.lighting = lighting;
    view.view = camera.viewMatrix();
    view.projection = camera.projectionMatrix(static_cast<float>(surface->width) / static_cast<float>(surface->height));
    view.surfaceProjection = glm::scale(glm::mat4(1.f), glm::vec3(1.f, -1.f, 1.f)) * view.projection;
    _skins.clear();
    _bakedThisRender.clear();

    glBindFramebuffer(GL_FRAMEBUFFER, surface->mainFbo);
    glViewport(0, 0, surface->width, surface->height);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    if (camera.clearFlags == CameraClearFlags::SolidColor) {
        const glm::vec4& c = camera.backgroundColor;
        glClearColor(c.r, c.g, c.b, c.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (camera.clearFlags == CameraClearFlags::DepthOnly) {
        glClear(GL_DEPTH_BUFFER_BIT);
    }

    std::vector<PostPass*> applying;
    for (PostPass* pass : passes)
        if (pass->appliesTo(camera)) applying.push_back(pass);
    const bool wantsNormals =
        std::any_of(applying.begin(), applying.end(), [](const PostPass* p) { return p->wantsNormals(); });
    bool normalsInMainPass = false;
    if (wantsNormals) {
        ensureNormals(*surface);
        normalsInMainPass = surface->mainNormalsFbo &&
                            std::all_of(items.begin(), items.end(), [&](const DrawItem& item) {
                                return item.queue > ShaderLibrary::LastOpaqueQueue || writesNormalsInMainPass(item);
                            });
    }
    GLuint bound = surface->mainFbo;
    if (normalsInMainPass) {
        bound = surface->mainNormalsFbo;
        glBindFramebuffer(GL_FRAMEBUFFER, bound);
        const GLfloat none[4] = {0.f, 0.f, 0.f, 0.f};
        glClearBufferfv(GL_COLOR, 1, none);
    }
    for (const DrawItem& item : items) {
        const GLuint wanted = normalsInMainPass && item.queue <= ShaderLibrary::LastOpaqueQueue
                                  ? surface->mainNormalsFbo
                                  : surface->mainFbo;
        if (wanted != bound) glBindFramebuffer(GL_FRAMEBUFFER, bound = wanted);
        drawItem(item, nullptr, view, stats);
    }
    if (normalsInMainPass) surface->normalsDrawn = true;
    else if (wantsNormals) drawNormals(items, view, stats);
    for (PostPass* pass : applying) {
        surface->maskDrawn = false;
        PassContext context(*this, view, stats);
        pass->render(context);
    }

    if (frame) blitColour(surface->mainFbo, frame->framebuffer, surface->width, surface->height, !frame->topRowFirst);

    // Leave the state as the 2D renderer expects it.
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFramebuffer));
    glViewport(previousViewport[0], previousViewport[1], previousViewport[2], previousViewport[3]);
    glDepthMask(GL_TRUE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glBindVertexArray(0);
    glUseProgram(0);
    glActiveTexture(GL_TEXTURE0);
    dropUnused();
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR)
        Log::warning("[Renderer3D] OpenGL error " + std::to_string(error) + " while camera '" + cameraName + "' drew.");
    return true;
}

}  // namespace engine
