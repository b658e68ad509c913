#pragma once
// Shaders found by name. A material names its shader (Material::shaderName); the renderer
// compiles each named shader on first use, in a skinned and a rigid variant. The built-in
// set is always there:
//   "Unlit/Color"        _BaseColor * _BaseMap * vertex colour
//   "Unlit/Transparent"  the same with its alpha, blended in the transparent queue
//   "Lit/Standard"       Lambert from the light plus ambient, and a rim (_RimColor,
//                        _RimPower, _RimStrength); "Lit/Skinned" and "Standard" (what a glTF
//                        material without a shader of its own names) are the same shader
//   "Lit/Matte"          Lit/Standard without the rim, the same picture as a rim of strength 0
//   "Outline/Mask"       a flat _MaskColor, for drawing selected renderers into a mask
//   "Hidden/ViewNormals" view-space normals, for the normals texture of post passes
// The opaque ones write alpha 1, so a render target shown in the interface is solid where they
// drew and keeps the camera's clear alpha elsewhere.
// The game adds its own with registerShader (a later registration of a name replaces the
// earlier one). An unknown name draws as "Lit/Standard", with a warning once per name.
//
// How a shader is written. Sources are GLSL 3.30 bodies; the renderer puts a prelude before
// each, so a body never writes #version.
// Mesh shaders, vertex prelude: attributes aPosition, aNormal, aColor, aUv0, aUv1, aTangent,
// aJoints, aWeights; uniforms uModel, uNormalMatrix, uView, uProjection (and uBones[],
// uBoneCount when SKINNED is defined); outputs vWorldPosition, vWorldNormal, vColor, vUv0, vUv1;
// helpers objectToWorld() (the skin matrix or uModel) and normalToWorld(world, normal). An
// empty vertex body takes the standard stage, which is what nearly every shader wants.
// Mesh shaders, fragment prelude: those inputs; uniforms uLightDirection (toward the light),
// uLightColor (black without a light), uAmbientColor, uCameraPosition, uCameraForward, uView,
// uOrthographic; output fragColor; helpers surfaceNormal(), viewDirection(), lambert(n),
// rim(n, power).
// Full-screen shaders (post passes), fragment only: input vUv ((0, 0) at the picture's top
// left); samplers _CameraColorTexture (the colour before this draw), _CameraDepthTexture,
// _CameraNormalsTexture (view-space normals * 0.5 + 0.5, when the pass asked for them),
// _MaskTexture; uniforms uScreenSize (width, height, 1/width, 1/height), uCameraParams (near,
// far, 1 when orthographic), uProjection, uInverseProjection; output fragColor; helper
// linearEyeDepth(depth).
// Material properties reach uniforms of the same name: colours as vec4 (or vec3), floats as
// float (or int/bool), textures as sampler2D (white when unset). A property the material lacks
// takes the initial value the uniform declares (uniform vec4 _BaseColor = vec4(1.0);).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/mesh/Material.h"

namespace engine {

enum class ShaderKind { Mesh, FullScreen };
enum class BlendMode { Opaque, Alpha, Additive };
enum class CullMode { Back, Front, Off };

struct ShaderSource {
    ShaderKind kind = ShaderKind::Mesh;
    std::string vertex;  // mesh shaders only; empty: the standard stage
    std::string fragment;
    int renderQueue = 2000;
    BlendMode blend = BlendMode::Opaque;
    CullMode cull = CullMode::Back;
    bool depthWrite = true;
    bool depthTest = true;
};

class ShaderLibrary {
public:
    static constexpr int OpaqueQueue = 2000;
    static constexpr int TransparentQueue = 3000;
    // Queues above this draw back to front.
    static constexpr int LastOpaqueQueue = 2500;
    static constexpr const char* FallbackShader = "Lit/Standard";

    // Adds or replaces a shader; an empty name or fragment body is refused (logged).
    static bool registerShader(std::string name, ShaderSource source);
    static bool has(std::string_view name);
    // The shader of that name, or the fallback (warned once per unknown name). `version`
    // (optional) receives a number that changes whenever that name is registered again.
    static const ShaderSource& resolve(std::string_view name, std::string* resolvedName = nullptr,
                                       uint64_t* version = nullptr);
    static std::vector<std::string> names();
    // Drops every shader the game registered, keeping the built-ins (tests).
    static void resetToBuiltIns();

    // What a sub-mesh without a material draws with: white "Lit/Standard".
    static const std::shared_ptr<Material>& defaultMaterial();
    // The flat white "Outline/Mask" material masks draw with unless told otherwise.
    static const std::shared_ptr<Material>& defaultMaskMaterial();

    // The preludes the renderer puts before the bodies.
    static const char* meshVertexPrelude();
    static const char* standardVertexBody();
    static const char* meshFragmentPrelude();
    static const char* fullScreenVertexSource();
    static const char* fullScreenFragmentPrelude();
};

}  // namespace engine
