#pragma once
// Outlines drawn over every camera's picture from its depth and normals: one full-screen pass
// after the camera has drawn, with no outline layers (the initializer's PostProcess mode goes
// with it). Where depth jumps against its neighbours (silhouettes) or the normal turns sharply
// (creases), the picture takes the outline colour. Preview cameras get none.
//
// The six settings are written into the material on every frame the pass draws, so changes
// show on the next frame. Install adds one pass to a 3D renderer, which runs it for every
// camera it draws.
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string_view>

#include "engine/mesh/Material.h"
#include "engine/render3d/PostPass.h"

namespace engine {
class Renderer3D;
}

namespace Halvane::MorbleMixer3D {

class OutlinePostProcessRendererFeature final : public engine::PostPass {
public:
    static constexpr std::string_view ShaderName = "Morble Mixer 3D/Outline/PostProcess";
    static constexpr std::string_view ThicknessId = "_Thickness";
    static constexpr std::string_view ColorId = "_Color";
    static constexpr std::string_view DepthScaleId = "_DepthScale";
    static constexpr std::string_view DepthBiasId = "_DepthBias";
    static constexpr std::string_view NormalScaleId = "_NormalScale";
    static constexpr std::string_view NormalBiasId = "_NormalBias";
    static constexpr std::string_view BlitScaleBiasId = "_BlitScaleBias";

    struct Settings {
        glm::vec4 outlineColor{0.f, 0.f, 0.f, 1.f};
        int32_t thickness = 2;  // pixels
        float depthScale = 50.f;
        float depthBias = 50.f;
        float normalScale = 0.7f;
        float normalBias = 10.f;
    };

    // Registers the outline shader when it is missing and makes the material from it.
    OutlinePostProcessRendererFeature();
    explicit OutlinePostProcessRendererFeature(const Settings& settings);

    // Makes a pass with the default settings and adds it to the renderer.
    static std::shared_ptr<OutlinePostProcessRendererFeature> Install(engine::Renderer3D& renderer);

    Settings& settings() { return _settings; }
    const Settings& settings() const { return _settings; }
    // Null when the shader could not be had; the pass then draws nothing.
    const engine::Material* material() const { return _material.get(); }

    // Writes the six settings into the material.
    void ApplyMaterialSettings();

    bool appliesTo(const engine::Camera& camera) const override;
    bool wantsNormals() const override { return true; }
    void render(engine::PostPassContext& context) override;

private:
    Settings _settings;
    std::unique_ptr<engine::Material> _material;
};

}  // namespace Halvane::MorbleMixer3D
