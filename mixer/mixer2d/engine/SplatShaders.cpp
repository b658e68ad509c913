/*
 * Assembles one fragment shader text at two highlight strengths and gives both results to the 2D
 * renderer's shader registry under the names from the header. The two shaders share all other
 * logic, so an edit to the GLSL text changes both looks.
 */
#include "mixer/mixer2d/engine/SplatShaders.h"

#include <mutex>

#include "engine/render/DrawMaterial.h"

namespace Halvane::MorbleMixer::Engine::SplatShaders {

namespace {
// highlight: how far the _Splat1Tex highlight lifts towards white (the interface variant
// draws flatter, without it).
std::string source(const char* highlight) {
    // Palette lookups add 0.5 to hit texel centres, so column 2 samples at 2.5 / 8 = 0.3125; the 8
    // and 256 must match PaletteColumns and PaletteRows. Where the weights total 0 the base colour
    // stays as it is, and at 1 it only shades the splat colours. The outline is mixed in after the
    // highlight, so it covers it.
    return std::string(R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform sampler2D _MainTex;
uniform sampler2D _Splat0Tex;
uniform sampler2D _Splat1Tex;
uniform sampler2D _LineTex;
uniform sampler2D _SwapTex;
out vec4 fragColor;
vec3 paletteColour(float column, float row) {
    return texture(_SwapTex, vec2((column + 0.5) / 8.0, (row + 0.5) / 256.0)).rgb;
}
void main() {
    vec4 base = texture(_MainTex, vUv);
    vec4 weights = texture(_Splat0Tex, vUv);
    float variant = floor(vColor.r * 255.0 + 0.5);
    bool swapped = vColor.g * 255.0 > 1.5;
    vec3 primary1 = paletteColour(swapped ? 2.0 : 0.0, variant);
    vec3 shaded1 = paletteColour(swapped ? 3.0 : 1.0, variant);
    vec3 primary2 = paletteColour(swapped ? 0.0 : 2.0, variant);
    vec3 shaded2 = paletteColour(swapped ? 1.0 : 3.0, variant);
    vec3 lineColour = paletteColour(4.0, variant);
    float total = min(1.0, weights.r + weights.g + weights.b + weights.a);
    vec3 splat = primary1 * weights.r + shaded1 * weights.g + primary2 * weights.b + shaded2 * weights.a;
    vec3 colour = base.rgb * (1.0 - total) + splat * base.rgb;
    colour = mix(colour, vec3(1.0), texture(_Splat1Tex, vUv).r * )") +
           highlight + R"();
    colour = mix(colour, lineColour, texture(_LineTex, vUv).a);
    fragColor = vec4(colour, base.a * vColor.a);
}
)";
}
}  // namespace

void registerAll() {
    static std::once_flag once;
    std::call_once(once, [] {
        engine::DrawShaders::registerShader(Default, source("0.55"));
        engine::DrawShaders::registerShader(Graphic, source("0.0"));
    });
}

}  // namespace Halvane::MorbleMixer::Engine::SplatShaders
