// Gl3DBackend's programs: the shader library's sources compiled with the preludes, their
// uniforms found once, and a material's values written into them for each draw.
#include "engine/render3d/Gl3DBackend.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <glm/gtc/type_ptr.hpp>

#include "engine/log/Log.h"
#include "engine/render/GlProgram.h"
#include "engine/render3d/TextureLibrary.h"

namespace engine {

namespace {

// Builds GL programs from shader sources and feeds them material values. program keeps a rigid and
// a skinned variant per shader name and rebuilds one when the version changes. link joins preludes
// and source, then sorts the active uniforms into engine uniforms, surface samplers and material
// properties; setMaterialUniforms walks that property list for each draw, so what link found
// decides what a material can set. One test on the source decides whether a shader also writes
// view normals, and link and writesNormalsInMainPass must both use it to agree.
std::string withoutVersionLine(const char* prelude) {
    // GLSL wants #version ahead of everything else, and link writes its own followed by defines.
    // The prelude's first line is dropped whatever it holds; a prelude without a line break comes
    // back whole.
    const char* newline = std::strchr(prelude, '\n');
    return newline ? std::string(newline + 1) : std::string(prelude);
}

// What "Hidden/ViewNormals" writes, so a shader that keeps the standard vertex stage can fill
// the normals texture during its own draw. The vertex stage hands over the normal already in
// view space (VIEW_NORMAL): the view turn is then paid per vertex, not per fragment.
const char* const kViewNormalsOutput = R"(
in vec3 vViewNormal;
#undef main
void main() {
    surfaceMain();
    vec3 n = normalize(vViewNormal);
    fragViewNormal = vec4((gl_FrontFacing ? n : -n) * 0.5 + 0.5, 1.0);
}
)";

// A draw of this shader leaves the same normal where the separate normals pass would: the same
// vertex stage, every fragment kept, and the pass's own culling, depth and (no) blending.
bool drawsLikeTheNormalsPass(const ShaderSource& source) {
    // The search is plain text, so the word in a comment also rules a shader out.
    return source.kind == ShaderKind::Mesh && source.vertex.empty() &&
           source.fragment.find("discard") == std::string::npos && source.blend == BlendMode::Opaque &&
           source.cull == CullMode::Back && source.depthTest && source.depthWrite;
}

// link keeps these names out of the material properties, so a material cannot set them. A name
// added here needs its own case in link too, where whatever is not colour, depth or normals is
// taken as the mask.
bool isSurfaceSampler(const std::string& name) {
    return name == "_CameraColorTexture" || name == "_CameraDepthTexture" || name == "_CameraNormalsTexture" ||
           name == "_MaskTexture";
}

}  // namespace

// Returns null if the build failed. The failure is kept with the version, so a broken shader is
// compiled and logged once until its source gets a new version.
Gl3DBackend::Program* Gl3DBackend::program(const std::string& name, uint64_t version, const ShaderSource& source,
                                           bool skinned) {
    Program& p = _programs[name + (skinned ? "|skinned" : "|rigid")];
    if (p.version == version) return p.ok ? &p : nullptr;
    if (p.id) glDeleteProgram(p.id);
    // Clears the old locations and lists; link appends to the lists, so entries of the deleted
    // program would otherwise remain.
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
        // The defines go ahead of the prelude so that it can test them. At least one bone is
        // declared, because GLSL does not allow an array of size zero.
        if (skinned) vertex += "#define SKINNED 1\n#define MAX_BONES " + std::to_string(std::max(_maxBones, 1)) + "\n";
        if (drawsLikeTheNormalsPass(source)) vertex += "#define VIEW_NORMAL 1\n";
        vertex += withoutVersionLine(ShaderLibrary::meshVertexPrelude());
        vertex += source.vertex.empty() ? std::string(ShaderLibrary::standardVertexBody()) : source.vertex;
        fragment = std::string(ShaderLibrary::meshFragmentPrelude());
        // The define turns the shader's own main into surfaceMain, and the appended text supplies
        // the real main that calls it and then writes the normal. Components from -1 to 1 are
        // stored as 0 to 1, so a normal of (0, 0, 1) on a front face becomes (0.5, 0.5, 1).
        if (drawsLikeTheNormalsPass(source))
            fragment += "layout(location = 1) out vec4 fragViewNormal;\n#define main surfaceMain\n" + source.fragment +
                        kViewNormalsOutput;
        else
            fragment += source.fragment;
    }
    const GlProgramBuild built = buildGlProgram(vertex, fragment);
    // p.id stays 0 here, so the next rebuild has no program to delete.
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
    // Shared by surface and material samplers, so no two samplers of a program get the same unit:
    // two material textures and the depth take 0, 1 and 2 in the order GL lists them.
    int unit = 0;
    for (GLint i = 0; i < count; ++i) {
        char buffer[256] = {};
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(p.id, static_cast<GLuint>(i), sizeof buffer, &length, &size, &type, buffer);
        std::string uniform(buffer, static_cast<size_t>(length));
        // GL reports an array as "name[0]"; without the suffix a material can use the plain name.
        if (uniform.size() > 3 && uniform.compare(uniform.size() - 3, 3, "[0]") == 0)
            uniform.resize(uniform.size() - 3);
        // A `u` followed by a capital is reserved for the engine: "uTint" is skipped here and
        // never reaches a material, while "_Tint" does.
        const bool standard =
            uniform.size() > 1 && uniform[0] == 'u' && std::isupper(static_cast<unsigned char>(uniform[1]));
        if (standard || uniform.rfind("gl_", 0) == 0) continue;
        const GLint location = glGetUniformLocation(p.id, uniform.c_str());
        // Members of uniform blocks are listed as active but have no location.
        if (location < 0) continue;
        if (type == GL_SAMPLER_2D) {
            // The unit is stored in the program, so once is enough; draws only bind textures to
            // it. The call needs the program in use, as it is here.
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
            // Read before any draw can overwrite the initial values. GL fills only as many floats
            // as the type has, so a vec3 leaves w at 0 and a float sets x alone.
            glGetUniformfv(p.id, location, values);
            property.fallback = glm::make_vec4(values);
        } else if (type == GL_INT || type == GL_BOOL) {
            GLint value = 0;
            glGetUniformiv(p.id, location, &value);
            // Held as a float because materials supply numbers as floats; setMaterialUniforms
            // converts back.
            property.fallback.x = static_cast<float>(value);
        } else {
            continue;  // a type materials cannot set
        }
        p.properties.push_back(property);
    }
    glUseProgram(0);
    return true;
}

// The program must be in use. Each property is written at each draw, from the material or else the
// fallback, because uniforms persist and a value from the previous material would otherwise show.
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
                // The cast cuts off the fraction, so a material value of 2.7 arrives as 2.
                glUniform1i(u.location, static_cast<GLint>(material.floatValue(u.name).value_or(u.fallback.x)));
                break;
            case GL_SAMPLER_2D: {
                const auto name = material.texture(u.name);
                // The name is looked up at each draw; white is used if the material sets none or
                // the library does not find it.
                std::shared_ptr<Texture> texture = name ? TextureLibrary::find(*name) : nullptr;
                // Selected before textureName, since an upload in there binds to the active unit.
                // This way it only disturbs the binding that is about to be replaced.
                glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(u.unit));
                glBindTexture(GL_TEXTURE_2D, textureName(texture ? texture : Texture::white(), stats));
                break;
            }
            default: break;
        }
    }
}

// True if the item's own draw also fills the second output with its view normal. It looks at the
// item's own material, not at an override.
bool Gl3DBackend::writesNormalsInMainPass(const DrawItem& item) {
    uint64_t version = 0;
    const ShaderSource& source = ShaderLibrary::resolve(item.material->shaderName(), nullptr, &version);
    // The key is the version alone, so this relies on two different sources never sharing a
    // number. The text search then runs once per version instead of once per item.
    auto [it, inserted] = _normalsInMainPass.try_emplace(version, false);
    if (inserted) it->second = drawsLikeTheNormalsPass(source);
    return it->second;
}

}  // namespace engine
