/*
 * Holds the fragment sources of the three creature shaders and registers them by name. The light
 * function is written once and put in front of each body, so a change to the bands reaches all
 * three.
 */
#include "mixer/factory/MorbleShaders.h"

#include <string>

#include "engine/render3d/ShaderLibrary.h"

namespace Halvane::MorbleMixer3D {

namespace {

// Shared by the three: the light in two bands, capped at 1 so a lit surface shows its colour.
const char* const kBands = R"(
vec3 morbleLight(vec3 n) {
    float facing = dot(n, uLightDirection);
    vec3 light = uAmbientColor + uLightColor * (facing > 0.3 ? 1.0 : 0.45);
    return min(light, vec3(1.0));
}
)";

// Vertex alpha 1 takes the primary colour, 0 the secondary, and values between blend the two.
const char* const kToon = R"(
uniform vec4 _BaseColor = vec4(1.0);
uniform sampler2D _BaseMap;
uniform vec4 _PrimaryColor = vec4(1.0);
uniform vec4 _SecondaryColor = vec4(1.0);
void main() {
    vec3 base = (_BaseColor * texture(_BaseMap, vUv0)).rgb * vColor.rgb;
    vec3 tint = mix(_SecondaryColor.rgb, _PrimaryColor.rgb, vColor.a);
    fragColor = vec4(base * tint * morbleLight(surfaceNormal()), 1.0);
}
)";

const char* const kDetail = R"(
uniform vec4 _BaseColor = vec4(1.0);
uniform sampler2D _BaseMap;
void main() {
    vec3 base = (_BaseColor * texture(_BaseMap, vUv0)).rgb * vColor.rgb;
    fragColor = vec4(base * morbleLight(surfaceNormal()), 1.0);
}
)";

// _Gloss drives both size and strength of the highlight: at 0.5 the exponent is 8 + 56 x 0.5 = 36
// and the result is halved, at 0 the highlight is gone. The dot product is floored at 0 because
// pow is undefined for a negative base.
const char* const kShiny = R"(
uniform vec4 _BaseColor = vec4(1.0);
uniform sampler2D _BaseMap;
uniform vec4 _PrimaryColor = vec4(1.0);
uniform vec4 _SecondaryColor = vec4(1.0);
uniform float _Gloss = 0.5;
void main() {
    vec3 n = surfaceNormal();
    vec3 base = (_BaseColor * texture(_BaseMap, vUv0)).rgb * vColor.rgb;
    vec3 tint = mix(_SecondaryColor.rgb, _PrimaryColor.rgb, vColor.a);
    vec3 halfway = normalize(uLightDirection + viewDirection());
    float highlight = pow(max(dot(n, halfway), 0.0), 8.0 + 56.0 * _Gloss) * _Gloss;
    fragColor = vec4(min(base * tint * morbleLight(n) + uLightColor * highlight, vec3(1.0)), 1.0);
}
)";

// A name already registered keeps its present source, so Register can be called repeatedly.
void Add(std::string_view name, const char* body) {
    if (engine::ShaderLibrary::has(name)) return;
    engine::ShaderLibrary::registerShader(std::string(name), {.fragment = std::string(kBands) + body});
}

}  // namespace

void MorbleShaders::Register() {
    Add(Toon, kToon);
    Add(Detail, kDetail);
    Add(Shiny, kShiny);
}

}  // namespace Halvane::MorbleMixer3D
