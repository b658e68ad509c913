/*
 * Holds the table of named shaders and the GLSL text that goes around their bodies. The table is
 * filled with the built-ins on first use; registerShader adds or replaces entries and resolve
 * looks them up, falling back to one known name. Every stored entry takes a fresh version, so code
 * that caches compiled programs can tell when a name has new source. The table and the set of
 * names already warned about are shared statics without a lock.
 */
#include "engine/render3d/ShaderLibrary.h"

#include <map>
#include <set>

#include "engine/globals/GlobalResets.h"
#include "engine/log/Log.h"

namespace engine {

namespace {

// GLSL wants #version first, so defines such as SKINNED and MAX_BONES have to go in after that
// line. Skinning divides by the sum of the weights, so weights 0.5 and 0.25 act as 2/3 and 1/3.
// With no bones or a sum near zero the vertex falls back to uModel, and joint numbers are clamped
// to stay inside uBones.
const char* kMeshVertexPrelude = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv0;
layout(location = 4) in vec2 aUv1;
layout(location = 5) in vec4 aTangent;
layout(location = 6) in ivec4 aJoints;
layout(location = 7) in vec4 aWeights;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uView;
uniform mat4 uProjection;
#ifdef SKINNED
uniform mat4 uBones[MAX_BONES];
uniform int uBoneCount;
#endif
out vec3 vWorldPosition;
out vec3 vWorldNormal;
out vec4 vColor;
out vec2 vUv0;
out vec2 vUv1;
#ifdef VIEW_NORMAL
out vec3 vViewNormal;
#endif
// Every program places a vertex exactly alike, so a second pass over the picture's own depth
// meets it again.
invariant gl_Position;
mat4 objectToWorld() {
#ifdef SKINNED
    float total = dot(aWeights, vec4(1.0));
    if (uBoneCount <= 0 || total <= 1e-6) return uModel;
    ivec4 j = clamp(aJoints, ivec4(0), ivec4(uBoneCount - 1));
    mat4 m = uBones[j.x] * aWeights.x + uBones[j.y] * aWeights.y + uBones[j.z] * aWeights.z + uBones[j.w] * aWeights.w;
    return m * (1.0 / total);
#else
    return uModel;
#endif
}
vec3 normalToWorld(mat4 world, vec3 n) {
#ifdef SKINNED
    return normalize(mat3(world) * n);
#else
    return normalize(uNormalMatrix * n);
#endif
}
)";

// Relies on the vertex prelude for its inputs and helpers. A custom body that must land on exactly
// the same depth needs this same gl_Position calculation, since `invariant` only makes equal
// expressions give equal results.
const char* kStandardVertexBody = R"(
void main() {
    mat4 world = objectToWorld();
    vec4 p = world * vec4(aPosition, 1.0);
    vWorldPosition = p.xyz;
    vWorldNormal = normalToWorld(world, aNormal);
    vColor = aColor;
    vUv0 = aUv0;
    vUv1 = aUv1;
#ifdef VIEW_NORMAL
    // Turned here, once a vertex, rather than for every fragment that writes the normals texture.
    vViewNormal = mat3(uView) * vWorldNormal;
#endif
    gl_Position = uProjection * uView * p;
}
)";

// Back faces get their normal turned round, so both sides of an unculled surface are lit. An
// orthographic camera has one view direction for all fragments. The rim grows toward the
// silhouette: with power 3, a normal whose dot product with the view direction is 0.5 gives 0.125,
// and one at a right angle gives 1.
const char* kMeshFragmentPrelude = R"(#version 330 core
in vec3 vWorldPosition;
in vec3 vWorldNormal;
in vec4 vColor;
in vec2 vUv0;
in vec2 vUv1;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbientColor;
uniform vec3 uCameraPosition;
uniform vec3 uCameraForward;
uniform mat4 uView;
uniform float uOrthographic;
layout(location = 0) out vec4 fragColor;
vec3 surfaceNormal() {
    vec3 n = normalize(vWorldNormal);
    return gl_FrontFacing ? n : -n;
}
vec3 viewDirection() {
    return uOrthographic > 0.5 ? -uCameraForward : normalize(uCameraPosition - vWorldPosition);
}
vec3 lambert(vec3 n) { return uAmbientColor + uLightColor * max(dot(n, uLightDirection), 0.0); }
float rim(vec3 n, float power) { return pow(1.0 - max(dot(n, viewDirection()), 0.0), power); }
)";

// Needs no vertex buffer, just a draw of three vertices. Ids 0, 1 and 2 give (0, 0), (2, 0) and
// (0, 2), hence clip positions (-1, -1), (3, -1) and (-1, 3): one triangle that covers the whole
// screen, with vUv running from 0 to 1 over the visible part.
const char* kFullScreenVertex = R"(#version 330 core
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// linearEyeDepth undoes the perspective depth curve, giving near at 0 and far at 1. With near 1
// and far 100, a stored 0.5 is a distance of about 1.98; an orthographic camera stores depth
// linearly, so there it is 50.5.
const char* kFullScreenFragmentPrelude = R"(#version 330 core
in vec2 vUv;
uniform sampler2D _CameraColorTexture;
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform sampler2D _MaskTexture;
uniform vec4 uScreenSize;
uniform vec4 uCameraParams;
uniform mat4 uProjection;
uniform mat4 uInverseProjection;
layout(location = 0) out vec4 fragColor;
float linearEyeDepth(float depth) {
    float n = uCameraParams.x;
    float f = uCameraParams.y;
    if (uCameraParams.z > 0.5) return n + depth * (f - n);
    float z = depth * 2.0 - 1.0;
    return 2.0 * n * f / (f + n - z * (f - n));
}
)";

// Opaque shaders write alpha 1: a target shown in the interface is solid where they drew.
const char* kUnlit = R"(
uniform vec4 _BaseColor = vec4(1.0);
uniform sampler2D _BaseMap;
void main() { fragColor = vec4((_BaseColor * vColor * texture(_BaseMap, vUv0)).rgb, 1.0); }
)";

// Keeps the alpha that Unlit/Color overwrites with 1, because blending needs it.
const char* kUnlitTransparent = R"(
uniform vec4 _BaseColor = vec4(1.0);
uniform sampler2D _BaseMap;
void main() { fragColor = _BaseColor * vColor * texture(_BaseMap, vUv0); }
)";

// The rim is added after lighting and is scaled by neither the base colour nor the light, so it
// shows even on a black surface in the dark.
const char* kLit = R"(
uniform vec4 _BaseColor = vec4(1.0);
uniform sampler2D _BaseMap;
uniform vec4 _RimColor = vec4(1.0);
uniform float _RimPower = 3.0;
uniform float _RimStrength = 0.2;
void main() {
    vec4 base = _BaseColor * vColor * texture(_BaseMap, vUv0);
    vec3 n = surfaceNormal();
    vec3 lit = base.rgb * lambert(n) + _RimColor.rgb * (_RimStrength * rim(n, _RimPower));
    fragColor = vec4(lit, 1.0);
}
)";

// Lit/Standard without its rim: for surfaces that want none, a rim of strength 0 still costs
// every fragment a normalised view direction and a power.
const char* kMatte = R"(
uniform vec4 _BaseColor = vec4(1.0);
uniform sampler2D _BaseMap;
void main() {
    vec4 base = _BaseColor * vColor * texture(_BaseMap, vUv0);
    fragColor = vec4(base.rgb * lambert(surfaceNormal()), 1.0);
}
)";

// Ignores vertex colour and textures, so a renderer's whole shape gets one even value.
const char* kMask = R"(
uniform vec4 _MaskColor = vec4(1.0);
void main() { fragColor = _MaskColor; }
)";

// Moves each component from -1..1 into 0..1 so a colour texture can hold it: a normal facing the
// camera, (0, 0, 1), is stored as (0.5, 0.5, 1). Readers undo it with * 2 - 1.
const char* kViewNormals = R"(
void main() { fragColor = vec4(normalize(mat3(uView) * surfaceNormal()) * 0.5 + 0.5, 1.0); }
)";

struct Entry {
    ShaderSource source;
    // Stored entries get their number from nextVersion, which starts at 1, so 0 is never the
    // version of a shader in the table.
    uint64_t version = 0;
};

// Keeps counting across resets, so a built-in restored by resetToBuiltIns also gets a new number
// and is not mistaken for the source it replaces.
uint64_t nextVersion() {
    static uint64_t next = 1;
    return next++;
}

using ShaderTable = std::map<std::string, Entry, std::less<>>;

ShaderTable builtIns() {
    ShaderTable t;
    const auto add = [&](const char* name, ShaderSource s) { t[name] = Entry{std::move(s), nextVersion()}; };
    add("Unlit/Color", {.fragment = kUnlit});
    // Depth writes are off so that one transparent surface does not hide another; the
    // back-to-front order of its queue makes the blending come out right.
    add("Unlit/Transparent", {.fragment = kUnlitTransparent,
                              .renderQueue = ShaderLibrary::TransparentQueue,
                              .blend = BlendMode::Alpha,
                              .depthWrite = false});
    add("Lit/Standard", {.fragment = kLit});
    add("Lit/Skinned", {.fragment = kLit});
    add("Standard", {.fragment = kLit});
    add("Lit/Matte", {.fragment = kMatte});
    add("Outline/Mask", {.fragment = kMask});
    add("Hidden/ViewNormals", {.fragment = kViewNormals});
    return t;
}

// Built inside the function, so a static initialiser in another source file can already register
// or look up shaders.
ShaderTable& shaders() {
    static ShaderTable table = builtIns();
    return table;
}

std::set<std::string, std::less<>>& warnedNames() {
    static std::set<std::string, std::less<>> names;
    return names;
}

}  // namespace

// A refused call leaves the table as it was, so an earlier shader of that name stays in use.
bool ShaderLibrary::registerShader(std::string name, ShaderSource source) {
    if (name.empty() || source.fragment.empty()) {
        Log::error("[ShaderLibrary] A shader needs a name and a fragment body; '" + name + "' was refused.");
        return false;
    }
    // Only a warning: the shader is still registered.
    if (source.kind == ShaderKind::FullScreen && !source.vertex.empty())
        Log::warning("[ShaderLibrary] Full-screen shader '" + name + "' brings a vertex body; it is not used.");
    // Replacing assigns into the existing entry, so a reference resolve returned earlier stays
    // valid but now shows the new source.
    shaders()[name] = Entry{std::move(source), nextVersion()};
    // Keeps the set to names that have no shader.
    warnedNames().erase(name);
    return true;
}

// Unlike resolve, this neither warns nor falls back, so it suits a check for an optional shader.
bool ShaderLibrary::has(std::string_view name) { return shaders().find(name) != shaders().end(); }

const ShaderSource& ShaderLibrary::resolve(std::string_view name, std::string* resolvedName, uint64_t* version) {
    auto& table = shaders();
    auto it = table.find(name);
    if (it == table.end()) {
        // insert reports true the first time only, which keeps a missing shader from logging on
        // every draw.
        if (warnedNames().insert(std::string(name)).second)
            Log::warning("[ShaderLibrary] No shader named '" + std::string(name) + "'; " + FallbackShader +
                         " draws instead.");
        // Always found: the built-ins include this name and no call removes a single entry. The
        // game may have replaced its source, though.
        it = table.find(FallbackShader);
    }
    // For an unknown name, both outputs describe the fallback, so a cache keyed by them can share
    // one program among all unknown names.
    if (resolvedName) *resolvedName = it->first;
    if (version) *version = it->second.version;
    // Points into the table, so it must not be kept past resetToBuiltIns, which replaces the
    // entries.
    return it->second.source;
}

// The map keeps its keys ordered, so the names come out sorted.
std::vector<std::string> ShaderLibrary::names() {
    std::vector<std::string> out;
    for (const auto& [name, entry] : shaders()) out.push_back(name);
    return out;
}

void ShaderLibrary::resetToBuiltIns() {
    shaders() = builtIns();  // also undoes replacements of built-in names
    warnedNames().clear();
}

// One shared instance for the whole program: changing a property on it changes everything drawn
// without a material. It holds the shader by name, so it survives resetToBuiltIns.
const std::shared_ptr<Material>& ShaderLibrary::defaultMaterial() {
    static const std::shared_ptr<Material> material = [] {
        auto m = std::make_shared<Material>("Default", "Lit/Standard");
        m->setColor("_BaseColor", glm::vec4(1.f));
        return m;
    }();
    return material;
}

// Sets no colour of its own; the white comes from the initial value of _MaskColor in the shader.
const std::shared_ptr<Material>& ShaderLibrary::defaultMaskMaterial() {
    static const std::shared_ptr<Material> material = std::make_shared<Material>("Mask", "Outline/Mask");
    return material;
}

const char* ShaderLibrary::meshVertexPrelude() { return kMeshVertexPrelude; }
const char* ShaderLibrary::standardVertexBody() { return kStandardVertexBody; }
const char* ShaderLibrary::meshFragmentPrelude() { return kMeshFragmentPrelude; }
const char* ShaderLibrary::fullScreenVertexSource() { return kFullScreenVertex; }
const char* ShaderLibrary::fullScreenFragmentPrelude() { return kFullScreenFragmentPrelude; }

}  // namespace engine

namespace {
// Initialising this constant is what registers the reset, before anything calls the library by
// hand. The value itself is not read, hence maybe_unused.
[[maybe_unused]] const bool kResetRegistered =
    engine::GlobalResets::add(engine::ResetStage::Services, "engine::ShaderLibrary", &engine::ShaderLibrary::resetToBuiltIns);
}  // namespace
