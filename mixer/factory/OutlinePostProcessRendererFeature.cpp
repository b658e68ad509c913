#include "mixer/factory/OutlinePostProcessRendererFeature.h"

#include <string>

#include "engine/render3d/Camera.h"
#include "engine/render3d/Renderer3D.h"
#include "engine/render3d/ShaderLibrary.h"

namespace Halvane::MorbleMixer3D {

namespace {

// Two diagonal pairs of samples, half the thickness to either side: a pair straddling a jump
// in eye depth (relative to the nearer of them, so far and near silhouettes read alike) or a
// sharp turn of the normal (the sharper pair; small faceted creatures far off stay clean)
// marks an edge. Scale and bias shape each into 0..1: saturate the
// scaled difference, then raise it to the bias, which keeps slopes and soft curves clean.
// The edge is blended over the picture by its strength, so the picture itself is never read,
// and pixels off every edge are left alone; the normals are read only where depth alone has not
// already made a full edge.
const char* const kOutline = R"(
uniform float _Thickness = 2.0;
uniform vec4 _Color = vec4(0.0, 0.0, 0.0, 1.0);
uniform float _DepthScale = 50.0;
uniform float _DepthBias = 50.0;
uniform float _NormalScale = 0.7;
uniform float _NormalBias = 10.0;
uniform vec4 _BlitScaleBias = vec4(1.0, 1.0, 0.0, 0.0);

// The relative jump of two eye depths without turning each into an eye depth: seen in
// perspective the reciprocal of eye depth is linear in the stored depth, f - d (f - n) up to
// a constant, and |e1 - e2| / min(e1, e2) equals |r1 - r2| / min(r1, r2) for reciprocals r;
// orthographic eye depth is n + d (f - n) itself.
float depthLine(vec2 uv) {
    float d = texture(_CameraDepthTexture, uv).r;
    float span = uCameraParams.y - uCameraParams.x;
    return uCameraParams.z > 0.5 ? uCameraParams.x + d * span : uCameraParams.y - d * span;
}
vec3 normalAt(vec2 uv) { return texture(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0; }

void main() {
    vec2 uv = vUv * _BlitScaleBias.xy + _BlitScaleBias.zw;
    vec2 texel = uScreenSize.zw;
    float low = floor(max(_Thickness, 0.0) * 0.5);
    float high = ceil(max(_Thickness, 0.0) * 0.5);
    vec2 a = uv + vec2(-low, -low) * texel;
    vec2 b = uv + vec2(high, high) * texel;
    vec2 c = uv + vec2(high, -low) * texel;
    vec2 d = uv + vec2(-low, high) * texel;

    float da = depthLine(a), db = depthLine(b), dc = depthLine(c), dd = depthLine(d);
    float jump = max(abs(da - db) / max(min(da, db), 1e-4), abs(dc - dd) / max(min(dc, dd), 1e-4));
    float edge = pow(clamp(jump * _DepthScale, 0.0, 1.0), max(_DepthBias, 0.0));

    if (edge < 1.0) {
        float turn = max(length(normalAt(a) - normalAt(b)), length(normalAt(c) - normalAt(d)));
        edge = max(edge, pow(clamp(turn * _NormalScale, 0.0, 1.0), max(_NormalBias, 0.0)));
    }
    edge *= _Color.a;
    if (edge <= 0.0) discard;
    fragColor = vec4(_Color.rgb, edge);
}
)";

}  // namespace

OutlinePostProcessRendererFeature::OutlinePostProcessRendererFeature()
    : OutlinePostProcessRendererFeature(Settings{}) {}

OutlinePostProcessRendererFeature::OutlinePostProcessRendererFeature(const Settings& settings) : _settings(settings) {
    if (!engine::ShaderLibrary::has(ShaderName))
        engine::ShaderLibrary::registerShader(std::string(ShaderName),
                                              {.kind = engine::ShaderKind::FullScreen, .fragment = kOutline, .blend = engine::BlendMode::Alpha});
    if (engine::ShaderLibrary::has(ShaderName))
        _material = std::make_unique<engine::Material>("Outline", std::string(ShaderName));
}

std::shared_ptr<OutlinePostProcessRendererFeature> OutlinePostProcessRendererFeature::Install(
    engine::Renderer3D& renderer) {
    auto pass = std::make_shared<OutlinePostProcessRendererFeature>();
    renderer.addPostPass(pass);
    return pass;
}

void OutlinePostProcessRendererFeature::ApplyMaterialSettings() {
    if (!_material) return;
    _material->setFloat(ThicknessId, static_cast<float>(_settings.thickness));
    _material->setColor(ColorId, _settings.outlineColor);
    _material->setFloat(DepthScaleId, _settings.depthScale);
    _material->setFloat(DepthBiasId, _settings.depthBias);
    _material->setFloat(NormalScaleId, _settings.normalScale);
    _material->setFloat(NormalBiasId, _settings.normalBias);
}

bool OutlinePostProcessRendererFeature::appliesTo(const engine::Camera& camera) const {
    return _material && !camera.preview;
}

void OutlinePostProcessRendererFeature::render(engine::PostPassContext& context) {
    if (!_material || context.camera().preview) return;
    ApplyMaterialSettings();
    _material->setColor(BlitScaleBiasId, {1.f, 1.f, 0.f, 0.f});
    context.drawFullScreen(*_material);
}

}  // namespace Halvane::MorbleMixer3D
